#include "shell/mainwindow/mainwindow.h"
#include "core/text/outsidetext.h"
#include "shell/base/plainlabel.h"
#include "shell/mainwindow/retiredframes.h"

#include "core/skin/skinresources.h"
#include "core/text/restext.h"
#include "shell/about/about.h"
#include "shell/account/modifypwd.h"
#include "shell/areas/arearegistry.h"
#include "shell/areas/windowids.h"
#include "shell/base/skinimage.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

constexpr int kTabWidth = 82;
constexpr int kMainWindowStripHeight = 100;

struct TabLook {
    int area;
    const char* labelName;
    int text;
    const char* logo;
    bool shown;
};

// In the strip's order; the company tab joins at the left end while the user has companies.
constexpr TabLook kTabs[] = {
    {area::kCompany, "Labeltabcompany", 310, "IDP_PNG_MAINTAB_COMPANY", false},
    {area::kMessages, "Labeltabmessage", 307, "IDP_PNG_MAINTAB_MESSAGE", true},
    {area::kCards, "Labeltabqocard", 305, "IDP_PNG_MAINTAB_CARD", true},
    {area::kMakeCard, "Labeltabmake", 306, "IDP_PNG_MAINTAB_MAKE", false},
    {area::kExchange, "Labeltabexchange", 308, "IDP_PNG_MAINTAB_EXCHANGE", false},
    {area::kGroups, "Labeltabgroup", 309, "IDP_PNG_MAINTAB_GROUP", true},
    {area::kMeetings, "Labeltabmeeting", 311, "IDP_PNG_MAINTAB_MEETING", false},
    {area::kMarket, "Labeltabmarket", 861, "IDP_PNG_MAINTAB_MARKET", true},
};

// The tab whose panel carries each dot, and the dot's name.
constexpr struct {
    int area;
    const char* name;
} kDots[] = {{area::kMessages, "Image2"}, {area::kCards, "Image3"}, {area::kCompany, "Image4"}};

QFont YaHei(int pixels)
{
    QFont f(QStringLiteral("微软雅黑"));
    f.setPixelSize(pixels);
    return f;
}

QFrame* MakePanel(QWidget* parent, const char* name)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(QLatin1String(name));
    panel->setAutoFillBackground(true);
    return panel;
}

QLabel* MakeImage(QWidget* parent, const char* name, const char* picture)
{
    auto* image = new QLabel(parent);
    image->setObjectName(QLatin1String(name));
    image->setAlignment(Qt::AlignCenter);
    LoadPngResource(image, QLatin1String(picture));
    return image;
}

}  // namespace

TfrmMainWindow::TfrmMainWindow(QWidget* parent)
    : TWinMsgWidget<QWidget>(parent, Qt::Window | Qt::FramelessWindowHint),
      buttonColours_{QColor(67, 145, 203), QColor(13, 111, 184), QColor(9, 89, 146)},
      closeColours_{QColor(222, 3, 2), QColor(13, 111, 184), QColor(177, 1, 0)}
{
    InitSkinResources();
    setObjectName(QStringLiteral("frmMainWindow"));
    setFont(YaHei(12));
    setAutoFillBackground(true);
    SetPanelColour(this, QColor(18, 69, 107));  // shows as the 1-pixel border
    setWindowTitle(LoadResText(105));
    setAcceptDrops(true);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(1, 1, 1, 1);
    root->setSpacing(0);
    BuildTitleStrip();
    root->addWidget(panelWndTitle_);

    panelContent_ = MakePanel(this, "PanelContent");
    SetPanelColour(panelContent_, Qt::white);
    pages_ = new QStackedLayout(panelContent_);
    blankPage_ = new QWidget(panelContent_);
    pages_->addWidget(blankPage_);
    root->addWidget(panelContent_, 1);
    retiredFrames_ = new TRetiredFrames(this);

    BuildAccountPanel();
    BuildMenu();
    LoadTexts();
    defaultPhoto_ = ReadResourcePng(QStringLiteral(":/skin/IDB_BITMAP_DEFAULTUSERPHOTO.png"));
    resize(1280, 720);
    CentreOnScreen();
    SetMainWindowId(Id());
}

TfrmMainWindow::~TfrmMainWindow()
{
    if (MainWindowId() == Id())
        SetMainWindowId(0);
}

void TfrmMainWindow::SetHooks(TMainWindowHooks hooks)
{
    hooks_ = std::move(hooks);
    BuildLanguageMenu();
}

void TfrmMainWindow::BuildTitleStrip()
{
    panelWndTitle_ = MakePanel(this, "PanelWndTitle");
    panelWndTitle_->setFixedHeight(kMainWindowStripHeight);
    SetPanelColour(panelWndTitle_, normalColour_);
    auto* row = new QHBoxLayout(panelWndTitle_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    imageTitleBg_ = MakeImage(panelWndTitle_, "ImageTitleBg", "IDB_PNG_MAINWDNTITLE");
    imageTitleBg_->setFixedSize(220, kMainWindowStripHeight);
    row->addWidget(imageTitleBg_);

    panel10_ = new QFrame(panelWndTitle_);
    panel10_->setObjectName(QStringLiteral("Panel10"));
    panel10_->setFixedHeight(kMainWindowStripHeight);
    BuildTabs(panel10_);
    row->addWidget(panel10_);

    panel17_ = new QFrame(panelWndTitle_);
    panel17_->setObjectName(QStringLiteral("Panel17"));
    row->addWidget(panel17_, 1);

    auto* column = new QWidget(panelWndTitle_);
    BuildTitleButtons(column);
    row->addWidget(column);

    for (QWidget* w : {static_cast<QWidget*>(panelWndTitle_), static_cast<QWidget*>(imageTitleBg_),
                       static_cast<QWidget*>(panel10_), static_cast<QWidget*>(panel17_), column})
        w->installEventFilter(this);
}

void TfrmMainWindow::BuildTabs(QFrame* strip)
{
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (const TabLook& look : kTabs) {
        Tab& tab = tabs_[look.area - 1];
        tab.area = look.area;
        tab.panel = MakePanel(strip, look.labelName);
        tab.panel->setObjectName(QString::fromLatin1(look.labelName).replace(QLatin1String("Label"), QLatin1String("Panel")));
        tab.panel->setFixedSize(kTabWidth, kMainWindowStripHeight);
        tab.panel->setCursor(Qt::PointingHandCursor);
        SetPanelColour(tab.panel, normalColour_);
        auto* logo = MakeImage(tab.panel, "", look.logo);
        logo->setGeometry((kTabWidth - 36) / 2, 20, 36, 36);
        logo->lower();
        tab.label = new QLabel(tab.panel);
        tab.label->setObjectName(QLatin1String(look.labelName));
        tab.label->setProperty("Tag", look.area);
        tab.label->setGeometry(2, 64, kTabWidth - 4, 24);
        tab.label->setAlignment(Qt::AlignCenter);
        tab.label->setFont(YaHei(13));
        tab.label->setStyleSheet(QStringLiteral("color: white;"));
        tab.panel->setVisible(look.shown);
        tab.panel->installEventFilter(this);
        row->addWidget(tab.panel);
    }
    for (std::size_t i = 0; i < dots_.size(); ++i) {
        Tab& tab = tabs_[kDots[i].area - 1];
        dots_[i] = MakeImage(tab.panel, kDots[i].name, "IDP_PNG_REDPOINT");
        dots_[i]->setGeometry((kTabWidth + 36) / 2 - 4, 16, 10, 10);
        dots_[i]->raise();
        dots_[i]->hide();
    }
    strip->setFixedWidth(328);
}

void TfrmMainWindow::BuildTitleButtons(QWidget* column)
{
    auto* rows = new QVBoxLayout(column);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    buttons->addStretch(1);
    auto button = [&](QFrame*& panel, QLabel*& image, const char* panelName, const char* imageName, const char* picture) {
        panel = MakePanel(column, panelName);
        panel->setFixedSize(40, 32);
        SetPanelColour(panel, normalColour_);
        image = MakeImage(panel, imageName, picture);
        image->setGeometry(0, 0, 40, 32);
        image->setCursor(Qt::PointingHandCursor);
        image->installEventFilter(this);
        buttons->addWidget(panel);
    };
    button(settingsPanel_, imagebtnsettings_, "Panelbtnsettings", "Imagebtnsettings", "IDB_PNG_FRMSETTING");
    button(minPanel_, imagebtnmin_, "Panelbtnmin", "Imagebtnmin", "IDB_PNG_FRMMIN");
    button(maxPanel_, imagebtnmax_, "Panelbtnmax", "Imagebtnmax", "IDB_PNG_FRMMAX");
    button(maxfullPanel_, imagebtnmaxfull_, "Panelbtnmaxfull", "Imagebtnmaxfull", "IDB_PNG_FRMRESTORE");
    button(closePanel_, imagebtnclose_, "Panelbtnclose", "Imagebtnclose", "IDB_PNG_FRMCLOSE");
    maxfullPanel_->hide();
    rows->addLayout(buttons);
    rows->addSpacing(18);

    auto* account = new QHBoxLayout;
    account->setContentsMargins(0, 0, 12, 0);
    account->setSpacing(16);
    account->addStretch(1);
    labeldownloadapp_ = new QLabel(column);
    labeldownloadapp_->setObjectName(QStringLiteral("Labeldownloadapp"));
    labeldownloadapp_->setStyleSheet(QStringLiteral("color: white;"));
    labeldownloadapp_->setCursor(Qt::PointingHandCursor);
    labeldownloadapp_->installEventFilter(this);
    account->addWidget(labeldownloadapp_);

    panel16_ = new QFrame(column);
    panel16_->setObjectName(QStringLiteral("Panel16"));
    panel16_->setFixedHeight(30);
    auto* box = new QHBoxLayout(panel16_);
    box->setContentsMargins(0, 0, 0, 0);
    panel22_ = MakePanel(panel16_, "Panel22");
    SetPanelColour(panel22_, normalColour_);
    panel22_->setCursor(Qt::PointingHandCursor);
    panel22_->installEventFilter(this);
    box->addWidget(panel22_);
    auto* inner = new QHBoxLayout(panel22_);
    inner->setContentsMargins(8, 0, 12, 0);
    inner->setSpacing(4);
    labelUsername_ = NewPlainLabel(panel22_);
    labelUsername_->setObjectName(QStringLiteral("LabelUsername"));
    labelUsername_->setStyleSheet(QStringLiteral("color: white;"));
    inner->addWidget(labelUsername_, 1);
    imagedownpull_ = MakeImage(panel22_, "Imagedownpull", "IDP_PNG_MAINWND_PULLDOWN_TITLE_DOWN");
    imagedownpull_->setFixedSize(12, 12);
    inner->addWidget(imagedownpull_);
    account->addWidget(panel16_);
    rows->addLayout(account);
    rows->addStretch(1);

    panel1_ = MakePanel(this, "Panel1");
    SetPanelColour(panel1_, Qt::white);
    image5_ = MakeImage(panel1_, "Image5", "IDP_PNG_MAINWND_APPCODE");
    image5_->setGeometry(4, 4, 120, 120);
    panel1_->resize(128, 128);
    panel1_->hide();
    SetUserName(QString());
}

void TfrmMainWindow::BuildAccountPanel()
{
    paneluserinfo_ = MakePanel(this, "Paneluserinfo");
    paneluserinfo_->setStyleSheet(QStringLiteral("#Paneluserinfo { background: white; border: 1px solid rgb(199,201,202); }"));
    paneluserinfo_->resize(200, 72);
    image1_ = new QLabel(paneluserinfo_);
    image1_->setObjectName(QStringLiteral("Image1"));
    image1_->setGeometry(12, 12, 48, 48);
    image1_->setCursor(Qt::PointingHandCursor);
    image1_->installEventFilter(this);
    auto link = [&](QLabel*& label, const char* name, int top) {
        label = NewPlainLabel(paneluserinfo_);
        label->setObjectName(QLatin1String(name));
        label->setGeometry(72, top, 120, 20);
        label->setStyleSheet(QStringLiteral("color: rgb(13,111,184);"));
        label->setCursor(Qt::PointingHandCursor);
        label->installEventFilter(this);
    };
    link(label2_, "Label2", 14);
    link(label3_, "Label3", 38);
    paneluserinfo_->hide();
}

void TfrmMainWindow::BuildMenu()
{
    popupMenu1_ = new QMenu(this);
    popupMenu1_->setObjectName(QStringLiteral("PopupMenu1"));
    auto item = [&](const char* name) {
        QAction* a = popupMenu1_->addAction(QString());
        a->setObjectName(QLatin1String(name));
        return a;
    };
    connect(item("mnusettings"), &QAction::triggered, this, [this] { ShowAccountSettings(); });
    connect(item("mnumodypwd"), &QAction::triggered, this, [this] {
        TfrmModifyPwd dialog(this);
        dialog.exec();
    });
    connect(item("mnucheckupdate"), &QAction::triggered, this, [this] { UpdateFonts(); });
    connect(item("mnuabout"), &QAction::triggered, this, [this] {
        TfrmAbout about(this);
        QRect placed(QPoint(), about.size());
        placed.moveCenter(frameGeometry().center());
        about.move(placed.topLeft());
        about.exec();
    });
    mmuLanguage_ = popupMenu1_->addMenu(QString());
    mmuLanguage_->setObjectName(QStringLiteral("mmuLanguage"));
    mmuLanguage_->menuAction()->setObjectName(QStringLiteral("mmuLanguageItem"));
    popupMenu1_->addSeparator();
    connect(item("mnuexit"), &QAction::triggered, this, [this] {
        if (hooks_.onExit)
            hooks_.onExit();
    });
    BuildLanguageMenu();
}

void TfrmMainWindow::BuildLanguageMenu()
{
    mmuLanguage_->menuAction()->setVisible(false);
    mmuLanguage_->clear();
    if (!hooks_.languages)
        return;
    for (const QString& line : *hooks_.languages) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        bool ok = false;
        const int id = line.left(eq).trimmed().toInt(&ok, 16);
        if (eq < 0 || !ok)
            continue;
        QAction* a = mmuLanguage_->addAction(line.mid(eq + 1));
        a->setData(id);
        connect(a, &QAction::triggered, this, [this, id] {
            if (hooks_.onLanguage)
                hooks_.onLanguage(id);
        });
    }
    mmuLanguage_->menuAction()->setVisible(!mmuLanguage_->isEmpty());
}

void TfrmMainWindow::LoadTexts()
{
    for (const TabLook& look : kTabs) {
        QLabel* label = tabs_[look.area - 1].label;
        const QString text = LoadResText(look.text);
        const QString shown = label->fontMetrics().elidedText(text, Qt::ElideRight, label->width());
        label->setText(shown);
        label->setToolTip(shown == text ? QString() : PlainToolTip(text));
    }
    const std::pair<const char*, int> items[] = {{"mnusettings", 360}, {"mnumodypwd", 361}, {"mnucheckupdate", 362},
                                                 {"mnuabout", 104}, {"mnuexit", 103}};
    for (const auto& [name, id] : items)
        popupMenu1_->findChild<QAction*>(QLatin1String(name))->setText(LoadResText(id));
    mmuLanguage_->setTitle(LoadResText(99));
    labeldownloadapp_->setText(LoadResText(719));
    label2_->setText(LoadResText(720));
    label3_->setText(LoadResText(721));
    image1_->setToolTip(LoadResText(5060));
}

void TfrmMainWindow::CentreOnScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame(QPoint(), size());
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

void TfrmMainWindow::SetPanelColour(QWidget* panel, const QColor& colour)
{
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, colour);
    panel->setPalette(pal);
}
