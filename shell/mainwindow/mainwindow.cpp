/*
 * Builds the frameless main window: a fixed-height title strip with tabs, window buttons and the
 * account button, above a scrolling area that holds one page per area. The constructor lays out
 * the widgets first without captions, then LoadTexts fills them in, so it must run after all the
 * builders. Click handlers read menus, popup and hooks through members at click time, which lets
 * the title strip be built before them. The refused state of the session decides whether the
 * account button opens the drop-down or the login prompt, and ShowReloginEntry keeps the entry,
 * shortcut and hints in step with it. PrepareFirstShow can then do the costly first painting ahead
 * of showing.
 */
#include "shell/mainwindow/mainwindow.h"
#include "core/text/outsidetext.h"
#include "shell/base/plainlabel.h"
#include "shell/mainwindow/accountpopup.h"
#include "shell/mainwindow/currentpagelayout.h"
#include "shell/mainwindow/retiredframes.h"

#include "core/net/sessionstanding.h"
#include "core/skin/skinresources.h"
#include "core/text/fillliteral.h"
#include "core/text/relogin.h"
#include "core/text/restext.h"
#include "shell/about/about.h"
#include "shell/account/modifypwd.h"
#include "shell/areas/arearegistry.h"
#include "shell/areas/windowids.h"
#include "shell/base/centreon.h"
#include "shell/base/imagebutton.h"
#include "shell/base/showtouser.h"
#include "shell/base/skinimage.h"
#include "shell/controls/controlcolours.h"
#include "shell/controls/languagemenu.h"
#include "shell/controls/linklabel.h"
#include "shell/login/reloginprompt.h"

#include <QBackingStore>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

// BuildTabs derives the logo, caption and dot positions from this width, but its strip width of
// 328 is written out as a number: the two must change together.
constexpr int kTabWidth = 82;
constexpr int kMainWindowStripHeight = 100;
// The title picture, and as much of it as its logo and name take.
constexpr int kTitleWidth = 220;
constexpr int kTitleLeastWidth = 160;
constexpr int kReloginEntryText = 5013;
constexpr int kReloginKeyText = 5018;
// The account's entry and the menu's last item carry the same word in Chinese: each says which
// it is where it shows.
constexpr int kLogOutHint = 5061;
constexpr int kExitHint = 5062;

// One row of the tab table. The area serves both as the argument of ShowArea and, less one, as the
// index into tabs_, so it must be at least 1 and fit that array. The text is a resource number,
// resolved in LoadTexts and not here, and shown is only the visibility the tab starts with.
struct TabLook {
    int area;
    // The tab's object name; its caption is this name followed by "Label".
    const char* name;
    int text;
    const char* logo;
    bool shown;
};

// In the strip's order; the company tab joins at the left end while the user has companies.
constexpr TabLook kTabs[] = {
    {area::kCompany, "CompanyTab", 310, "IDP_PNG_MAINTAB_COMPANY", false},
    {area::kMessages, "MessagesTab", 307, "IDP_PNG_MAINTAB_MESSAGE", true},
    {area::kCards, "CardsTab", 305, "IDP_PNG_MAINTAB_CARD", true},
    {area::kMakeCard, "MakeCardTab", 306, "IDP_PNG_MAINTAB_MAKE", false},
    {area::kExchange, "ExchangeTab", 308, "IDP_PNG_MAINTAB_EXCHANGE", false},
    {area::kGroups, "GroupsTab", 309, "IDP_PNG_MAINTAB_GROUP", true},
    {area::kMeetings, "MeetingsTab", 311, "IDP_PNG_MAINTAB_MEETING", false},
    {area::kMarket, "MarketTab", 861, "IDP_PNG_MAINTAB_MARKET", true},
};

// The tab whose panel carries each dot, and the dot's name.
constexpr struct {
    int area;
    const char* name;
} kDots[] = {{area::kMessages, "MessagesDot"}, {area::kCards, "CardsDot"}, {area::kCompany, "CompanyDot"}};

// The size is in pixels, not points, so that text keeps its proportion to the strip's fixed pixel
// geometry whatever the screen's font resolution.
QFont YaHei(int pixels)
{
    QFont f(QStringLiteral("微软雅黑"));
    f.setPixelSize(pixels);
    return f;
}

// Without the automatic fill a child widget paints no background of its own, and the palette
// colour given by SetPanelColour would not show.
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

// The app link shows the code picture of the site while the mouse is on it or the keyboard's
// focus is.
class TAppLink final : public TLinkLabel {
public:
    // The callback can get the same value twice in a row, for instance true when the mouse enters
    // a link that already has the focus, so it must accept repeats.
    TAppLink(QWidget* parent, std::function<void(bool)> onHover) : TLinkLabel(parent), onHover_(std::move(onHover)) {}

protected:
    void enterEvent(QEnterEvent* e) override
    {
        TLinkLabel::enterEvent(e);
        onHover_(true);
    }
    void leaveEvent(QEvent* e) override
    {
        TLinkLabel::leaveEvent(e);
        // Mouse and focus each keep the picture up: when one goes, the other decides. With the
        // focus still on the link, the leaving mouse reports true again; focusOutEvent does the
        // same with underMouse.
        onHover_(hasFocus());
    }
    void focusInEvent(QFocusEvent* e) override
    {
        TLinkLabel::focusInEvent(e);
        onHover_(true);
    }
    void focusOutEvent(QFocusEvent* e) override
    {
        TLinkLabel::focusOutEvent(e);
        onHover_(underMouse());
    }

private:
    std::function<void(bool)> onHover_;
};

}  // namespace

TfrmMainWindow::TfrmMainWindow(QWidget* parent)
    : TWinMsgWidget<QWidget>(parent, Qt::Window | Qt::FramelessWindowHint), buttonColours_{QColor(67, 145, 203),
                                                                                           QColor(13, 111, 184),
                                                                                           QColor(9, 89, 146)},
      closeColours_{QColor(222, 3, 2), QColor(13, 111, 184), QColor(177, 1, 0)}
{
    // Comes before the builders below, which load their pictures from the skin.
    InitSkinResources();
    setObjectName(QStringLiteral("frmMainWindow"));
    setFont(YaHei(12));
    setAutoFillBackground(true);
    SetPanelColour(this, QColor(18, 69, 107));  // shows as the 1-pixel border
    setWindowTitle(LoadResText(105));
    setAcceptDrops(true);

    auto* root = new QVBoxLayout(this);
    // The margin of one pixel leaves a rim of the window itself uncovered by its children, which
    // is where its own colour appears.
    root->setContentsMargins(1, 1, 1, 1);
    root->setSpacing(0);
    BuildTitleStrip();
    root->addWidget(titleStrip_);

    // An area that needs more room than the screen offers scrolls inside the window; the
    // window itself never grows past the screen for it.
    contentScroll_ = new QScrollArea(this);
    contentScroll_->setObjectName(QStringLiteral("ContentScroll"));
    contentScroll_->setFrameShape(QFrame::NoFrame);
    // The panel is stretched to the viewport while there is room and scrolls once the viewport is
    // smaller than its minimum size. That minimum comes from TCurrentPageLayout, so only the page
    // in view can bring up scroll bars.
    contentScroll_->setWidgetResizable(true);
    contentScroll_->setFocusPolicy(Qt::NoFocus);
    contentPanel_ = MakePanel(contentScroll_, "ContentPanel");
    SetPanelColour(contentPanel_, Qt::white);
    pages_ = new TCurrentPageLayout(contentPanel_);
    blankPage_ = new QWidget(contentPanel_);
    // The first page added to a stacked layout becomes current, so the layout has a page to take
    // its sizes from before any area is opened.
    pages_->addWidget(blankPage_);
    // The panel must have its layout before it is handed over: QScrollArea does not show a widget
    // properly whose layout is added later.
    contentScroll_->setWidget(contentPanel_);
    root->addWidget(contentScroll_, 1);
    retiredFrames_ = new TRetiredFrames(this);

    // These steps depend on the title strip: the account panel changes the arrow and the account
    // button made there, and LoadTexts writes to the widgets of all three builders.
    BuildAccountPanel();
    BuildMenu();
    LoadTexts();
    defaultPhoto_ = ReadResourcePng(QStringLiteral(":/skin/IDB_BITMAP_DEFAULTUSERPHOTO.png"));
    CentreOnScreen();
    SetMainWindowId(Id());
}

TfrmMainWindow::~TfrmMainWindow()
{
    // Clears the registered id only while it is still this window's. If another main window has
    // registered itself in the meantime, its id stays.
    if (MainWindowId() == Id())
        SetMainWindowId(0);
}

// The constructor built the language menu while the hooks were still empty, so it is built again
// here. The exit item needs no such step, as it looks up its hook when triggered.
void TfrmMainWindow::SetHooks(TMainWindowHooks hooks)
{
    hooks_ = std::move(hooks);
    BuildLanguageMenu();
}

void TfrmMainWindow::BuildTitleStrip()
{
    titleStrip_ = MakePanel(this, "TitleStrip");
    titleStrip_->setFixedHeight(kMainWindowStripHeight);
    SetPanelColour(titleStrip_, normalColour_);
    auto* row = new QHBoxLayout(titleStrip_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    titleBackground_ = MakeImage(titleStrip_, "TitleBackground", "IDB_PNG_MAINWDNTITLE");
    // The logo and the product's name fill the picture's left part: on a screen short of room
    // its empty right part gives way first.
    titleBackground_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    titleBackground_->setFixedHeight(kMainWindowStripHeight);
    titleBackground_->setMinimumWidth(kTitleLeastWidth);
    titleBackground_->setMaximumWidth(kTitleWidth);
    titleBackground_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    row->addWidget(titleBackground_);

    tabStrip_ = new QFrame(titleStrip_);
    tabStrip_->setObjectName(QStringLiteral("TabStrip"));
    tabStrip_->setFixedHeight(kMainWindowStripHeight);
    BuildTabs(tabStrip_);
    row->addWidget(tabStrip_);

    titleGap_ = new QFrame(titleStrip_);
    titleGap_->setObjectName(QStringLiteral("TitleGap"));
    // The gap is the only part with a stretch factor, so it takes the spare width: title and tabs
    // stay at the left, the buttons at the right.
    row->addWidget(titleGap_, 1);

    auto* column = new QWidget(titleStrip_);
    BuildTitleButtons(column);
    row->addWidget(column);

    // These parts cover the strip, and a mouse event goes to the innermost widget under the
    // pointer, so a filter on the strip alone would not see events at their first receiver. The
    // casts give the list one element type.
    for (QWidget* w : {static_cast<QWidget*>(titleStrip_), static_cast<QWidget*>(titleBackground_),
                       static_cast<QWidget*>(tabStrip_), static_cast<QWidget*>(titleGap_), column})
        w->installEventFilter(this);
}

// Every tab is built, including those not shown at first. A box layout gives a hidden widget no
// room, so showing a tab later puts it at its place in the table's order without rebuilding the
// strip.
void TfrmMainWindow::BuildTabs(QFrame* strip)
{
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (const TabLook& look : kTabs) {
        Tab& tab = tabs_[look.area - 1];
        tab.area = look.area;
        tab.panel = new TImageButton(strip);
        tab.panel->setObjectName(QLatin1String(look.name));
        tab.panel->setFixedSize(kTabWidth, kMainWindowStripHeight);
        connect(tab.panel, &QAbstractButton::clicked, this, [this, area = look.area] { ShowArea(area, 0); });
        auto* logo = MakeImage(tab.panel, "", look.logo);
        // The logo is centred: (82 - 36) / 2 = 23, so it spans x 23 to 58 and y 20 to 55, above
        // the caption that starts at 64.
        logo->setGeometry((kTabWidth - 36) / 2, 20, 36, 36);
        logo->lower();
        tab.label = new QLabel(tab.panel);
        tab.label->setObjectName(QLatin1String(look.name) + QLatin1String("Label"));
        tab.label->setProperty("Tag", look.area);
        tab.label->setGeometry(2, 64, kTabWidth - 4, 24);
        tab.label->setAlignment(Qt::AlignCenter);
        tab.label->setFont(YaHei(13));
        // Scoped to the label itself: a tool tip takes the style sheet of the widget it is for.
        tab.label->setStyleSheet(QStringLiteral("#%1 { color: white; }").arg(tab.label->objectName()));
        tab.panel->setVisible(look.shown);
        row->addWidget(tab.panel);
    }
    HighlightTab(0);
    // The dots are matched to kDots by position, so that table needs at least as many rows as
    // dots_ has elements. The loop runs after all tabs exist because each dot is a child of its
    // tab's panel.
    for (std::size_t i = 0; i < dots_.size(); ++i) {
        Tab& tab = tabs_[kDots[i].area - 1];
        dots_[i] = MakeImage(tab.panel, kDots[i].name, "IDP_PNG_REDPOINT");
        // (82 + 36) / 2 - 4 = 55, so the dot begins four pixels inside the logo's right edge and
        // four above its top: it sits over the upper right corner. Raising it keeps the logo from
        // covering it.
        dots_[i]->setGeometry((kTabWidth + 36) / 2 - 4, 16, 10, 10);
        dots_[i]->raise();
        dots_[i]->hide();
    }
    // Room for four tabs of 82 pixels, which is the number of rows in kTabs that start out shown.
    // Showing a further tab calls for a wider strip.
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
    // Makes one window button and adds it to the row, so the order of the calls is the order on
    // screen. One picture serves as all three faces; the background colours tell the states apart.
    auto button = [&](const char* name, const char* picture, const tagImgBtnBgColor& colours, auto click) {
        const QString face = QLatin1String(picture);
        auto* b = new TImageButton({face, face, face, QString(), 0}, column);
        b->setObjectName(QLatin1String(name));
        b->setFixedSize(40, 32);
        b->SetBackgrounds(colours);
        connect(b, &QAbstractButton::clicked, this, click);
        buttons->addWidget(b);
        return b;
    };
    settingsButton_ = button("SettingsButton", "IDB_PNG_FRMSETTING", buttonColours_, [this] {
        // The menu does not exist yet while this handler is being connected: BuildMenu makes it
        // later, and the member is read only on a click. The account button relies on
        // accountPopup_ in the same way.
        settingsMenu_->popup(settingsButton_->mapToGlobal(settingsButton_->rect().bottomLeft()));
    });
    minimiseButton_ = button("MinimiseButton", "IDB_PNG_FRMMIN", buttonColours_, [this] { MinimiseWindow(this); });
    maximiseButton_ = button("MaximiseButton", "IDB_PNG_FRMMAX", buttonColours_, [this] { SetMaximised(true); });
    restoreButton_ = button("RestoreButton", "IDB_PNG_FRMRESTORE", buttonColours_, [this] { SetMaximised(false); });
    closeButton_ = button("CloseButton", "IDB_PNG_FRMCLOSE", closeColours_, [this] { CloseClick(); });
    // Maximise and restore are separate buttons next to each other; the window opens unmaximised,
    // so restore starts hidden.
    restoreButton_->hide();
    rows->addLayout(buttons);
    rows->addSpacing(18);

    auto* account = new QHBoxLayout;
    account->setContentsMargins(0, 0, 12, 0);
    // The link keeps two pixels beside its text for the focus frame.
    account->setSpacing(14);
    account->addStretch(1);
    appLink_ = new TAppLink(column, [this](bool on) { ShowAppPicture(on); });
    appLink_->setObjectName(QStringLiteral("AppLink"));
    SetTextColour(appLink_, Qt::white);
    appLink_->SetHoverColour(Qt::white);
    connect(appLink_, &QAbstractButton::clicked, this, &TfrmMainWindow::OpenWebSite);
    account->addWidget(appLink_);

    accountStrip_ = new QFrame(column);
    accountStrip_->setObjectName(QStringLiteral("AccountStrip"));
    accountStrip_->setFixedHeight(30);
    auto* box = new QHBoxLayout(accountStrip_);
    box->setContentsMargins(0, 0, 0, 0);
    accountButton_ = new TImageButton(accountStrip_);
    accountButton_->setObjectName(QStringLiteral("AccountButton"));
    accountButton_->SetBackgrounds({boxHoverColour_, normalColour_, boxHoverColour_});
    connect(accountButton_, &QAbstractButton::clicked, this, [this] {
        // While the service refuses the session the button shows the account as not connected:
        // the mark leads to the login.
        if (TSessionStanding::Instance().Refused())
            ShowReloginPrompt();
        else
            accountPopup_->PopUnder(accountButton_);
    });
    box->addWidget(accountButton_);
    // The name and the arrow lie inside the button. A label leaves mouse presses unhandled, so a
    // click on either travels up to the button and counts as a click on it.
    auto* inner = new QHBoxLayout(accountButton_);
    inner->setContentsMargins(8, 0, 12, 0);
    inner->setSpacing(4);
    userNameLabel_ = NewPlainLabel(accountButton_);
    userNameLabel_->setObjectName(QStringLiteral("UserNameLabel"));
    userNameLabel_->setStyleSheet(QStringLiteral("#UserNameLabel { color: white; }"));
    inner->addWidget(userNameLabel_, 1);
    dropDownArrow_ = MakeImage(accountButton_, "DropDownArrow", "IDP_PNG_MAINWND_PULLDOWN_TITLE_DOWN");
    dropDownArrow_->setFixedSize(12, 12);
    inner->addWidget(dropDownArrow_);
    account->addWidget(accountStrip_);
    rows->addLayout(account);
    rows->addStretch(1);

    // A child of the window and not of the title strip: the panel is 128 pixels high, and the
    // strip would clip it at 100. Its picture of 120 with a rim of 4 on each side makes up the
    // 128.
    appCodePanel_ = MakePanel(this, "AppCodePanel");
    SetPanelColour(appCodePanel_, Qt::white);
    appCodeImage_ = MakeImage(appCodePanel_, "AppCodeImage", "IDP_PNG_MAINWND_APPCODE");
    appCodeImage_->setGeometry(4, 4, 120, 120);
    appCodePanel_->resize(128, 128);
    appCodePanel_->hide();
    SetUserName(QString());
}

void TfrmMainWindow::BuildAccountPanel()
{
    accountPopup_ = new TAccountPopup(this);
    // The arrow follows the popup's own signal instead of the button's click, so it also turns
    // back when the popup closes through Escape or a click elsewhere.
    connect(accountPopup_, &TAccountPopup::Shown, this, [this](bool shown) {
        LoadPngResource(dropDownArrow_,
                        shown ? QStringLiteral("IDP_PNG_MAINWND_PULLDOWN_TITLE_UP")
                              : QStringLiteral("IDP_PNG_MAINWND_PULLDOWN_TITLE_DOWN"));
    });
    accountPopup_->SetPhotoClick([this] { ShowAccountSettings(); });
    settingsLink_ = accountPopup_->AddEntry("SettingsLink", [this] { ShowAccountSettings(); });
    changeAccountLink_ = accountPopup_->AddEntry("ChangeAccountLink", [this] { ChangeAccount(); });
    // The hover colour is set to the link's normal text colour, so these entries do not change
    // colour under the mouse.
    for (TLinkLabel* link : {settingsLink_, changeAccountLink_})
        link->SetHoverColour(TextColour(link));
    // Only while the service refuses the session: the way back once its prompt was closed.
    reloginLink_ = accountPopup_->AddEntry("ReloginLink", [] { ShowReloginPrompt(); });
    reloginLink_->SetHoverColour(TextColour(reloginLink_));
    // From any of the program's windows while this one shows: the account button is many Tab
    // stops away, and the prompt that came by itself took no focus.
    reloginKey_ = new QShortcut(
        kReloginPromptKey, this, [] { ShowReloginPrompt(); }, Qt::ApplicationShortcut);
    reloginKey_->setObjectName(QStringLiteral("ReloginKey"));
    connect(&TSessionStanding::Instance(), &TSessionStanding::RefusedChanged, this, &TfrmMainWindow::ShowReloginEntry);
    // The signal reports only later changes. This call takes in the present state, which may
    // already be refused when the window is built.
    ShowReloginEntry();
}

// Reads the standing afresh on each call, so it can be called at any time and in any order with
// the signal. When the session is accepted again it hides the entry, disables the key and empties
// the hints.
void TfrmMainWindow::ShowReloginEntry()
{
    const bool refused = TSessionStanding::Instance().Refused();
    reloginLink_->setVisible(refused);
    reloginKey_->setEnabled(refused);
    // The popup may be open when the entry appears or goes, and it would otherwise keep its old
    // size until PopUnder runs again.
    accountPopup_->adjustSize();
    // What a click on the account, or the key, does while it shows as not connected.
    const QString relogin = refused
        ? FillLiteral(LoadResText(kReloginKeyText), {kReloginPromptKey.toString(QKeySequence::NativeText)})
        : QString();
    accountButton_->setAccessibleDescription(relogin);
    accountButton_->setToolTip(relogin);
}

void TfrmMainWindow::BuildMenu()
{
    settingsMenu_ = new QMenu(this);
    settingsMenu_->setObjectName(QStringLiteral("SettingsMenu"));
    // A QMenu does not show the tool tips of its actions unless told to; the hint LoadTexts puts
    // on the exit item depends on this.
    settingsMenu_->setToolTipsVisible(true);
    // Items are made without text and known by their object names. LoadTexts looks them up by the
    // same names and uses the result unchecked, so a name changed here must be changed there too.
    auto item = [&](const char* name) {
        QAction* a = settingsMenu_->addAction(QString());
        a->setObjectName(QLatin1String(name));
        return a;
    };
    connect(item("SettingsItem"), &QAction::triggered, this, [this] { ShowAccountSettings(); });
    connect(item("ChangePasswordItem"), &QAction::triggered, this, [this] {
        // Lives on the stack: exec returns only once the dialog has closed, and the dialog is
        // destroyed right after.
        TfrmModifyPwd dialog(this);
        dialog.exec();
    });
    connect(item("UpdateFontsItem"), &QAction::triggered, this, [this] { UpdateFonts(); });
    connect(item("AboutItem"), &QAction::triggered, this, [this] {
        TfrmAbout about(this);
        // Centred on the main window, frame included: for a frame of 1000 by 600 at (100, 100) and
        // a dialog of 400 by 300, the dialog goes to (400, 250).
        QRect placed(QPoint(), about.size());
        placed.moveCenter(frameGeometry().center());
        about.move(placed.topLeft());
        about.exec();
    });
    languageMenu_ = settingsMenu_->addMenu(QString());
    languageMenu_->setObjectName(QStringLiteral("LanguageMenu"));
    languageMenu_->menuAction()->setObjectName(QStringLiteral("LanguageItem"));
    settingsMenu_->addSeparator();
    connect(item("ExitItem"), &QAction::triggered, this, [this] {
        if (hooks_.onExit)
            hooks_.onExit();
    });
    BuildLanguageMenu();
}

// Runs once from BuildMenu and again for each SetHooks, so it starts by hiding the item and
// clearing the old entries. Without a language list, or with one that yields no entries, the item
// stays hidden and no empty submenu is offered.
void TfrmMainWindow::BuildLanguageMenu()
{
    languageMenu_->menuAction()->setVisible(false);
    languageMenu_->clear();
    if (!hooks_.languages)
        return;
    FillLanguageMenu(languageMenu_, *hooks_.languages, [this](int id) {
        if (hooks_.onLanguage)
            hooks_.onLanguage(id);
    });
    languageMenu_->menuAction()->setVisible(!languageMenu_->isEmpty());
}

void TfrmMainWindow::LoadTexts()
{
    for (const TabLook& look : kTabs) {
        const Tab& tab = tabs_[look.area - 1];
        const QString text = LoadResText(look.text);
        // The label's width is already final, 82 - 4 = 78 pixels, because it was set by geometry
        // and not by a layout. A caption wider than that is cut with an ellipsis and gets the full
        // text as its tool tip; the accessible name is the full text in either case.
        const QString shown = tab.label->fontMetrics().elidedText(text, Qt::ElideRight, tab.label->width());
        tab.label->setText(shown);
        tab.label->setToolTip(shown == text ? QString() : PlainToolTip(text));
        tab.panel->setAccessibleName(text);
    }
    const std::pair<TImageButton*, int> names[] = {{settingsButton_, 360},
                                                   {minimiseButton_, 5071},
                                                   {maximiseButton_, 5072},
                                                   {restoreButton_, 5073},
                                                   {closeButton_, 5070}};
    for (const auto& [button, id] : names)
        button->setAccessibleName(LoadResText(id));
    const std::pair<const char*, int> items[] = {{"SettingsItem", 360},
                                                 {"ChangePasswordItem", 361},
                                                 {"UpdateFontsItem", 362},
                                                 {"AboutItem", 104},
                                                 {"ExitItem", 103}};
    // The lookup must succeed for every row: the pointer is used at once. BuildMenu therefore has
    // to run before this function, with the same names.
    for (const auto& [name, id] : items)
        settingsMenu_->findChild<QAction*>(QLatin1String(name))->setText(LoadResText(id));
    settingsMenu_->findChild<QAction*>(QStringLiteral("ExitItem"))->setToolTip(LoadResText(kExitHint));
    languageMenu_->setTitle(LoadResText(99));
    appLink_->SetCaption(LoadResText(719));
    settingsLink_->SetCaption(LoadResText(720));
    changeAccountLink_->SetCaption(LoadResText(721));
    changeAccountLink_->setToolTip(LoadResText(kLogOutHint));
    changeAccountLink_->setAccessibleDescription(LoadResText(kLogOutHint));
    accountPopup_->PhotoButton()->setToolTip(LoadResText(5060));
    reloginLink_->SetCaption(LoadResText(kReloginEntryText));
}

void TfrmMainWindow::CentreOnScreen()
{
    // With no screen to measure, only the size is set and the position is left to the window
    // system.
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        resize(kOpeningSize);
        return;
    }
    // Larger fonts or scaling leave a screen fewer logical pixels: the window takes what the
    // screen offers, never more, and lays out in it.
    const QRect available = screen->availableGeometry();
    const QRect usable(available.topLeft(), FittingSize(available.size(), screen->devicePixelRatio()));
    // boundedTo limits width and height separately: an opening size of 1000 by 700 in a usable
    // area of 1280 by 650 would give 1000 by 650. The result is then centred in the usable area,
    // not in the whole screen.
    QRect frame(QPoint(), kOpeningSize.boundedTo(usable.size()));
    frame.moveCenter(usable.center());
    resize(frame.size());
    move(frame.topLeft());
}

// Changes only the Window role of the widget's palette and leaves its other colours alone. It
// shows on widgets that fill their background automatically, as those from MakePanel do.
void TfrmMainWindow::SetPanelColour(QWidget* panel, const QColor& colour)
{
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, colour);
    panel->setPalette(pal);
}

void TfrmMainWindow::PrepareFirstShow()
{
    // A window shown once has done all this already.
    if (isVisible() || testAttribute(Qt::WA_WState_Created))
        return;
    // The order matters: styles and fonts must be applied before the layout computes sizes, and
    // the layout must be settled before anything is painted, or the work would be done for the
    // wrong geometry.
    ensurePolished();
    if (QLayout* l = layout())
        l->activate();
    // Called for its effect: it creates the native window without showing it. The backing store
    // exists only after that, and the created state it sets makes a second call of this function
    // return at once.
    winId();
    // Drawn into the window's own backing store: its first touch of a picture the window's size
    // costs a page fault a page, which the first frame would otherwise pay.
    if (QBackingStore* store = backingStore()) {
        const QRegion all(rect());
        store->resize(size());
        store->beginPaint(all);
        render(store->paintDevice(), QPoint(), all);
        store->endPaint();
        return;
    }
    // Without a backing store the window is painted into a throwaway image, so that the work of a
    // first paint is still done early. The image is in device pixels: 1000 by 600 at a ratio of
    // 1.5 becomes 1500 by 900, and setting the ratio lets the painting go on in logical
    // coordinates.
    const qreal ratio = screen() ? screen()->devicePixelRatio() : 1.0;
    QImage frame(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(ratio);
    render(&frame);
}

// Hands out the popup as a plain widget, so callers need not know its type; the window stays its
// owner.
QWidget* TfrmMainWindow::UserPanel() const
{
    return accountPopup_;
}
