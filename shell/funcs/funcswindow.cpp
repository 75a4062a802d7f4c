#include "shell/funcs/funcswindow.h"

#include "core/base/intlrules.h"
#include "core/base/log.h"
#include "core/data/settings.h"
#include "core/data/tdm.h"
#include "core/data/userinfo.h"
#include "core/desktop/firststart.h"
#include "core/net/sessionstanding.h"
#include "core/skin/skinresources.h"
#include "core/store/accountstore.h"
#include "core/store/cardcache.h"
#include "core/store/storeerror.h"
#include "core/store/unreadmarks.h"
#include "core/text/fillliteral.h"
#include "core/text/infobox.h"
#include "core/text/relogin.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "core/winmsg/winmsgids.h"
#include "records/noticerecords.h"
#include "shell/areas/windowhooks.h"
#include "shell/areas/windowids.h"
#include "shell/base/baseform.h"
#include "shell/base/centreon.h"
#include "shell/base/firstfield.h"
#include "shell/base/imagebutton.h"
#include "shell/base/keypress.h"
#include "shell/base/plainlabel.h"
#include "shell/base/showtouser.h"
#include "shell/base/skinimage.h"
#include "shell/controls/controlcolours.h"
#include "shell/controls/languagemenu.h"
#include "shell/controls/linklabel.h"
#include "shell/funcs/menulook.h"
#include "shell/login/frmlogin.h"
#include "shell/login/reloginprompt.h"
#include "work/facades/cards.h"
#include "work/facades/chatconnection.h"
#include "work/facades/session.h"
#include "work/workers/threadgetphoto.h"
#include "work/workers/threadgetupdate.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QStackedLayout>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>

using namespace winmsg::startwnd;

namespace {
constexpr int kTitleHeight = 50;
constexpr int kLinkHeight = 36;
constexpr int kFuncsWindowBorder = 1;
constexpr int kTitleButtonWidth = 40;
constexpr int kTitleButtonHeight = 32;
constexpr int kAreaButtonSide = 150;
constexpr int kBlinkMs = 500;
// The check itself goes by the program's clock; this only looks whether it is due.
constexpr int kRefusalCheckTickMs = 1000;
constexpr int kNotConnectedText = 5012;
constexpr int kReloginLinkText = 5013;
constexpr int kKickedText = 942;
// Said after the log-off notice when a form kept what the user had typed.
constexpr int kTypingKeptText = 5008;
const QColor kBorderColour(13, 111, 184);
const QColor kLinkColour(62, 58, 57);
const QColor kLinkChosenColour(13, 111, 184);
// Away from the mouse the title picture shows through the buttons.
const tagImgBtnBgColor kButtonColours{{67, 145, 203}, {}, {9, 89, 146}};
const tagImgBtnBgColor kCloseColours{{222, 3, 2}, {}, {177, 1, 0}};

struct AreaButton {
    int area;
    int text;
    const char* picture;
    bool visible;
};
// The company, card-making, groups and meetings buttons exist but stay hidden.
constexpr AreaButton kAreaButtons[] = {
    {1, 307, "IDB_PNG_MESSAGE", true},   {2, 305, "IDB_PNG_TESVARI", true}, {3, 310, "IDB_PNG_COMPANY", false},
    {4, 306, "IDB_PNG_MAKECARD", false}, {8, 861, "IDB_PNG_CHANGE", true},  {6, 309, "IDB_PNG_GROUP", false},
    {7, 311, "IDB_PNG_MEETINGS", false},
};

const char* const kTitlePicture = "IDB_PNG_FUNCWDNTITLE";

void SetPanelColour(QWidget* w, const QColor& c)
{
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, c);
    w->setPalette(pal);
}

QFont UiFont(int pixels)
{
    QFont f(QStringLiteral("微软雅黑"));
    f.setPixelSize(pixels);
    return f;
}

// A white copy of a skin glyph, for the blue title strip.
QPixmap WhiteGlyph(const QString& name)
{
    QPixmap p = SkinPixmap(name);
    QPainter painter(&p);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(p.rect(), Qt::white);
    return p;
}

// The icon shown in the blink phase: nothing, at the icon's place.
QIcon BlankIcon()
{
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    return QIcon(p);
}
}  // namespace

TfrmFuncsWindow::TfrmFuncsWindow(TStartWindowParts parts, QWidget* parent)
    : TWinMsgWidget<QWidget>(parent), parts_(std::move(parts))
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(FittingSize());
    setWindowIcon(ApplicationIcon());
    SetPanelColour(this, kBorderColour);
    SetStartWindowId(Id());

    tray_ = parts_.tray ? std::move(parts_.tray) : CreateSystemTrayIcon();
    tray_->OnClick = [this] { RestoreWindow(); };

    BuildTitleStrip();
    BuildLinkStrip();
    BuildContent();
    BuildMenus();
    LoadTexts();
    tray_->SetMenu(trayMenu_);
    TrayIcon(true);
    connect(&TSessionStanding::Instance(), &TSessionStanding::RefusedChanged, this,
            &TfrmFuncsWindow::OnSessionStanding);
    // The service took the session back by itself: the login window asked for is not needed.
    connect(&TSessionStanding::Instance(), &TSessionStanding::RefusalLifted, this, [] {
        if (TfrmLogin* prompt = OpenReloginDialog(); prompt && !TSessionStanding::Instance().Refused())
            prompt->close();
    });

    blinkTimer_.setInterval(kBlinkMs);
    connect(&blinkTimer_, &QTimer::timeout, this, &TfrmFuncsWindow::BlinkTick);
    refusalCheck_.setInterval(kRefusalCheckTickMs);
    connect(&refusalCheck_, &QTimer::timeout, this, [] { CtrlCheckRefusedSession(); });

    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    if (QWidget* first = FirstBodyControl())
        first->setFocus(Qt::OtherFocusReason);

    if (parts_.firstStart)
        parts_.firstStart(ProgramSettings());
    else
        RunFirstStart(ProgramSettings(), CurrentDesktopPlaces());
}

TfrmFuncsWindow::~TfrmFuncsWindow()
{
    blinkTimer_.stop();
    refusalCheck_.stop();
    tray_->SetVisible(false);
    if (cardCache_)
        SetBrowseCardCache(nullptr);
    if (StartWindowId() == Id())
        SetStartWindowId(0);
}

QSize TfrmFuncsWindow::FittingSize() const
{
    // Large fonts leave a small screen fewer logical pixels than the window's height: it takes
    // the screen's height, and its panels scroll beside a scroll bar of their own.
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {kWidth, kHeight};
    const QSize room = ::FittingSize(screen->availableGeometry().size(), screen->devicePixelRatio());
    if (room.height() >= kHeight)
        return {kWidth, kHeight};
    return {kWidth + style()->pixelMetric(QStyle::PM_ScrollBarExtent), room.height()};
}

void TfrmFuncsWindow::BuildTitleStrip()
{
    titleStrip_ = new QFrame(this);
    titleStrip_->setGeometry(kFuncsWindowBorder, 0, width() - 2 * kFuncsWindowBorder, kTitleHeight);
    SetPanelColour(titleStrip_, kBorderColour);
    titleBackground_ = new QLabel(titleStrip_);
    titleBackground_->setGeometry(0, 0, titleStrip_->width(), kTitleHeight);
    titleStrip_->installEventFilter(this);
    titleBackground_->installEventFilter(this);

    // The settings glyph is recoloured, so each glyph sits on its button as a picture of its own.
    const auto makeButton = [this](const QPixmap& glyph, const tagImgBtnBgColor& colours, int slot, auto click) {
        auto* button = new TImageButton(titleStrip_);
        button->setGeometry(titleStrip_->width() - slot * kTitleButtonWidth, 0, kTitleButtonWidth, kTitleButtonHeight);
        button->SetBackgrounds(colours);
        auto* image = new QLabel(button);
        image->setGeometry(button->rect());
        image->setAlignment(Qt::AlignCenter);
        image->setPixmap(glyph);
        connect(button, &QAbstractButton::clicked, this, click);
        return button;
    };
    settingsButton_ = makeButton(WhiteGlyph(QStringLiteral("IDB_PNG_MENUPOPDEF")), kButtonColours, 3, [this] {
        settingsMenu_->popup(settingsButton_->mapToGlobal(QPoint(0, settingsButton_->height())));
    });
    minimiseButton_ =
        makeButton(SkinPixmap(QStringLiteral("IDB_PNG_FRMMIN")), kButtonColours, 2, [this] { MinimiseClick(); });
    closeButton_ =
        makeButton(SkinPixmap(QStringLiteral("IDB_PNG_FRMCLOSE")), kCloseColours, 1, [this] { CloseClick(); });
}

void TfrmFuncsWindow::BuildLinkStrip()
{
    linkStrip_ = new QFrame(this);
    linkStrip_->setGeometry(kFuncsWindowBorder, kTitleHeight, width() - 2 * kFuncsWindowBorder, kLinkHeight);
    SetPanelColour(linkStrip_, Qt::white);
    auto* stack = new QStackedLayout(linkStrip_);

    loggedOutStrip_ = new QWidget;
    auto* out = new QHBoxLayout(loggedOutStrip_);
    // The links keep two pixels beside their text for the focus frame: the texts stay in place.
    out->setContentsMargins(12, 0, 14, 0);
    out->setSpacing(10);
    backButton_ = new TImageButton({QStringLiteral("IDP_PNG_BACKON"), QStringLiteral("IDP_PNG_BACKDEF"),
                                    QStringLiteral("IDP_PNG_BACKDOWN"), QString(), 0},
                                   nullptr);
    backButton_->setFixedSize(24, 24);
    backButton_->hide();
    connect(backButton_, &QAbstractButton::clicked, this, &TfrmFuncsWindow::BackClick);
    loginLink_ = new TLinkLabel;
    registerLink_ = new TLinkLabel;
    for (TLinkLabel* link : {loginLink_, registerLink_}) {
        link->setFont(UiFont(14));
        SetTextColour(link, kLinkColour);
        link->SetHoverColour(kLinkChosenColour);
    }
    connect(loginLink_, &QAbstractButton::clicked, this, &TfrmFuncsWindow::LoginLinkClick);
    connect(registerLink_, &QAbstractButton::clicked, this, &TfrmFuncsWindow::RegisterLinkClick);
    out->addWidget(backButton_);
    out->addStretch(1);
    out->addWidget(loginLink_);
    out->addWidget(registerLink_);

    loggedInStrip_ = new QWidget;
    auto* in = new QHBoxLayout(loggedInStrip_);
    in->setContentsMargins(16, 0, 16, 0);
    accountCaption_ = new QLabel;
    userNameLabel_ = NewPlainLabel(nullptr);
    for (QLabel* l : {accountCaption_, userNameLabel_}) {
        l->setFont(UiFont(14));
        SetTextColour(l, kLinkColour);
    }
    userNameLabel_->setTextInteractionFlags(Qt::NoTextInteraction);
    // The name is the face of a button, which leads to the login while the name says the account
    // is not connected.
    accountMark_ = new TImageButton;
    accountMark_->setObjectName(QStringLiteral("AccountMark"));
    accountMark_->setFocusPolicy(Qt::NoFocus);
    accountMark_->setCursor(Qt::ArrowCursor);
    auto* face = new QHBoxLayout(accountMark_);
    face->setContentsMargins(0, 0, 0, 0);
    face->addWidget(userNameLabel_);
    connect(accountMark_, &QAbstractButton::clicked, this, [this] {
        if (sessionRefused_)
            ShowReloginPrompt();
    });
    reloginLink_ = new TLinkLabel;
    reloginLink_->setFont(UiFont(14));
    SetTextColour(reloginLink_, kLinkChosenColour);
    reloginLink_->SetHoverColour(kLinkChosenColour);
    reloginLink_->hide();
    connect(reloginLink_, &QAbstractButton::clicked, this, [] { ShowReloginPrompt(); });
    in->addStretch(1);
    in->addWidget(accountCaption_);
    in->addWidget(accountMark_);
    in->addSpacing(10);
    in->addWidget(reloginLink_);

    stack->addWidget(loggedOutStrip_);
    stack->addWidget(loggedInStrip_);
    stack->setCurrentWidget(loggedOutStrip_);
}

void TfrmFuncsWindow::BuildContent()
{
    // The panels keep their size; a screen too short for them scrolls them under the strips.
    contentScroll_ = new QScrollArea(this);
    contentScroll_->setObjectName(QStringLiteral("ContentScroll"));
    contentScroll_->setFrameShape(QFrame::NoFrame);
    contentScroll_->setFocusPolicy(Qt::NoFocus);
    contentScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int top = kTitleHeight + kLinkHeight;
    contentScroll_->setGeometry(kFuncsWindowBorder, top, width() - 2 * kFuncsWindowBorder,
                                height() - top - kFuncsWindowBorder);
    contentPanel_ = new QWidget;
    contentPanel_->setFixedSize(kWidth - 2 * kFuncsWindowBorder, kHeight - top - kFuncsWindowBorder);
    SetPanelColour(contentPanel_, Qt::white);
    contentScroll_->setWidget(contentPanel_);

    defaultPanel_ = new QWidget(contentPanel_);
    defaultPanel_->setGeometry(contentPanel_->rect());
    int shown = 0;
    for (const AreaButton& b : kAreaButtons)
        shown += b.visible ? 1 : 0;
    const int gap = 24;
    int x = (defaultPanel_->width() - shown * kAreaButtonSide - (shown - 1) * gap) / 2;
    const int y = (defaultPanel_->height() - kAreaButtonSide) / 2;
    for (const AreaButton& b : kAreaButtons) {
        auto* image = new TImageButton(defaultPanel_);
        image->setGeometry(x, y, kAreaButtonSide, kAreaButtonSide);
        // A hidden area's button is never shown: its pictures, the dearest reads of the start,
        // are left unread.
        if (b.visible) {
            const QString name = QString::fromLatin1(b.picture);
            image->SetPictures({name + "ENTER", name, name + "DOWN", QString(), b.area});
        }
        // The caption sits low on the picture, not in its middle: a label of the button's own.
        auto* label = new QLabel(image);
        label->setGeometry(0, kAreaButtonSide - 40, kAreaButtonSide, 30);
        label->setAlignment(Qt::AlignCenter);
        label->setFont(UiFont(16));
        // On a button a label would take the button's text colour.
        label->setForegroundRole(QPalette::WindowText);
        SetTextColour(label, Qt::white);
        connect(image, &QAbstractButton::clicked, this, [this, area = b.area] { AreaClick(area); });
        image->setVisible(b.visible);
        areaImages_[b.area] = image;
        areaLabels_[b.area] = label;
        if (b.visible)
            x += kAreaButtonSide + gap;
    }
    const auto makeMark = [this](QWidget* beside) {
        auto* mark = new QLabel(defaultPanel_);
        LoadPngResource(mark, QStringLiteral("IDP_PNG_REDPOINT"));
        mark->adjustSize();
        if (beside)
            mark->move(beside->geometry().right() - mark->width() - 8, beside->y() + 8);
        mark->hide();
        mark->raise();
        return mark;
    };
    messagesMark_ = makeMark(areaImages_.value(1));
    cardsMark_ = makeMark(areaImages_.value(2));
    companyMark_ = makeMark(nullptr);  // the company button is hidden: its mark is never seen

    registrationPanel_ = new QWidget(contentPanel_);
    recoveryPanel_ = new QWidget(contentPanel_);
    for (QWidget* p : {registrationPanel_, recoveryPanel_}) {
        p->setGeometry(contentPanel_->rect());
        (new QVBoxLayout(p))->setContentsMargins(0, 0, 0, 0);
        p->hide();
    }
    shadowImage_ = new QLabel(this);
    shadowImage_->setGeometry(contentScroll_->geometry());
    shadowImage_->hide();
}

void TfrmFuncsWindow::BuildMenus()
{
    trayMenu_ = new QMenu(this);
    settingsMenu_ = new QMenu(this);
    ApplyMenuLook(trayMenu_);
    ApplyMenuLook(settingsMenu_);
    changeAccountItem_ = trayMenu_->addAction(QString(), this, &TfrmFuncsWindow::ChangeAccountClick);
    changeAccountItem_->setVisible(false);
    trayLanguageMenu_ = new QMenu(trayMenu_);
    trayLanguageItem_ = trayMenu_->addMenu(trayLanguageMenu_);
    trayMenu_->addAction(LoadResText(103), this, &TfrmFuncsWindow::ExitClick);

    settingsMenu_->addAction(LoadResText(104), this, &TfrmFuncsWindow::AboutClick);
    settingsLanguageMenu_ = new QMenu(settingsMenu_);
    settingsLanguageItem_ = settingsMenu_->addMenu(settingsLanguageMenu_);
    settingsMenu_->addAction(LoadResText(103), this, &TfrmFuncsWindow::ExitClick);
}

void TfrmFuncsWindow::BuildLanguageMenus()
{
    trayLanguageItem_->setVisible(false);
    settingsLanguageItem_->setVisible(false);
    if (!parts_.languageList)
        return;
    for (QMenu* menu : {trayLanguageMenu_, settingsLanguageMenu_}) {
        FillLanguageMenu(menu, *parts_.languageList, [this](int id) { OnLanguageClick(id); });
        ApplyMenuLook(menu);
    }
    trayLanguageItem_->setVisible(!trayLanguageMenu_->isEmpty());
    settingsLanguageItem_->setVisible(!settingsLanguageMenu_->isEmpty());
}

void TfrmFuncsWindow::LoadTexts()
{
    BuildLanguageMenus();
    LoadPngResource(titleBackground_, QString::fromLatin1(kTitlePicture));
    productTitle_ = LoadResText(105);
    setWindowTitle(productTitle_);
    for (const AreaButton& b : kAreaButtons) {
        areaLabels_[b.area]->setText(LoadResText(b.text));
        areaImages_[b.area]->setAccessibleName(LoadResText(b.text));
    }
    loginLink_->SetCaption(LoadResText(300));
    registerLink_->SetCaption(LoadResText(302));
    reloginLink_->SetCaption(LoadResText(kReloginLinkText));
    settingsButton_->setAccessibleName(LoadResText(133));
    minimiseButton_->setAccessibleName(LoadResText(5071));
    closeButton_->setAccessibleName(LoadResText(5070));
    backButton_->setAccessibleName(LoadResText(5074));
    accountCaption_->setText(LoadResText(303) + ':');
    changeAccountItem_->setText(LoadResText(304));
    trayLanguageItem_->setText(LoadResText(99));
    settingsLanguageItem_->setText(LoadResText(99));
    newMessageText_ = LoadResText(491);
    exchangeText_ = LoadResText(492);
}

bool TfrmFuncsWindow::HasTray() const
{
    return tray_->IsAvailable();
}

QString TfrmFuncsWindow::TrayTip() const
{
    const QString account = g_UserInfo.Get().aid;
    return loggedIn_ && !account.isEmpty() ? productTitle_ + " - " + accountText_ : productTitle_;
}

void TfrmFuncsWindow::TrayIcon(bool show)
{
    tray_->SetIcon(blinkPhase_ ? BlankIcon() : ApplicationIcon());
    tray_->SetToolTip(TrayTip());
    tray_->SetVisible(show);
}

void TfrmFuncsWindow::BlinkTick()
{
    blinkPhase_ = !blinkPhase_;
    TrayIcon(true);
}

void TfrmFuncsWindow::BlinkTray(AreaEvent kind)
{
    blinkPhase_ = false;
    QLabel* mark = kind == AreaEvent::NewMessage ? messagesMark_ : cardsMark_;
    mark->show();
    if (!isVisible())
        PopNotice(kind);
    blinkTimer_.start();
}

void TfrmFuncsWindow::StopBlink()
{
    blinkTimer_.stop();
    blinkPhase_ = false;
    TrayIcon(true);
}

void TfrmFuncsWindow::PopNotice(AreaEvent kind)
{
    if (!popup_) {
        popup_ = CreateNotifyPopup();
        if (!popup_)
            return;
        popup_->OnClick = [this](int k) {
            if (k == 1)
                OpenArea(1);
            else
                OpenExchangeRequests();
        };
    }
    // The pop-up numbers its kinds itself: 1 a new message, 2 an exchange request.
    const bool message = kind == AreaEvent::NewMessage;
    popup_->SetMessage(message ? newMessageText_ : exchangeText_, message ? 1 : 2);
    popup_->ShowPopup();
}

void TfrmFuncsWindow::HideOrMinimise()
{
    if (HasTray())
        hide();
    else
        MinimiseWindow(this);
}

void TfrmFuncsWindow::RestoreWindow()
{
    StopBlink();
    QWidget* main = parts_.mainWindow ? parts_.mainWindow->Window() : nullptr;
    ShowToUser(mainInUse_ && main ? main : this);
}

void TfrmFuncsWindow::HideMarks()
{
    messagesMark_->hide();
    cardsMark_->hide();
    companyMark_->hide();
    companyBits_ = 0;
}

void TfrmFuncsWindow::AreaClick(int area)
{
    if (loggedIn_) {
        OpenArea(area);
        return;
    }
    pendingArea_ = area;
    const bool in = DoLogin(QString(), QString());
    pendingArea_ = 0;
    if (in)
        OpenArea(area);
}

void TfrmFuncsWindow::EnterMainWindow()
{
    StopBlink();
    mainInUse_ = true;
    hide();
    if (parts_.mainWindow)
        parts_.mainWindow->SetUserName(userNameLabel_->text());
}

void TfrmFuncsWindow::OpenArea(int area)
{
    EnterMainWindow();
    if (IMainWindowLink* main = parts_.mainWindow) {
        int flags = 0;
        if (!cardsMark_->isHidden())
            flags |= 0x01;
        if (!messagesMark_->isHidden())
            flags |= 0x02;
        flags |= companyBits_;
        main->ShowArea(area, flags);
        main->OpenFirstUnread();
        if (QWidget* w = main->Window())
            ShowToUser(w);
    }
    HideMarks();
}

void TfrmFuncsWindow::OpenExchangeRequests()
{
    EnterMainWindow();
    if (IMainWindowLink* main = parts_.mainWindow) {
        if (QWidget* w = main->Window())
            ShowToUser(w);
        main->ShowExchangeRequests();
    }
    HideMarks();
}

bool TfrmFuncsWindow::DoLogin(const QString& account, const QString& password)
{
    return RunLogin(account, password, LoginPreset::RememberedAccounts, true);
}

bool TfrmFuncsWindow::DoLoginWith(const QString& account, const QString& password, LoginPreset preset)
{
    return RunLogin(account, password, preset, false);
}

bool TfrmFuncsWindow::RunLogin(const QString& account, const QString& password, LoginPreset preset, bool fromStart)
{
    if (!parts_.runLogin)
        return false;
    const LoginRun run = parts_.runLogin(this, account, password, preset);
    if (run.modalResult == 1 && run.code >= 0) {
        // The start panel is back before the focus moves onto it.
        shadowImage_->hide();
        contentScroll_->show();
        AfterLogin();
        closeButton_->hide();
        if (run.code == winmsg::loginwnd::kResultUpdateAvailable)
            ShowUpdate(run.code);
        return true;
    }
    switch (run.code) {
    case winmsg::loginwnd::kResultMustUpdate: ShowUpdate(run.code); break;
    case winmsg::loginwnd::kResultRecovery: ShowRecovery(fromStart); break;
    case winmsg::loginwnd::kResultRegistration:
        shadowImage_->hide();
        contentScroll_->show();
        RegisterLinkClick();
        break;
    default:
        if (fromStart)
            BackClick();
        break;
    }
    return false;
}

void TfrmFuncsWindow::ShowUpdate(int code)
{
    if (parts_.showUpdate)
        parts_.showUpdate(this, code);
    else
        ShowInfoBox(this, QString(), ErrorCodeText(code), 0);
}

QWidget* TfrmFuncsWindow::FirstBodyControl() const
{
    // A title-bar button is never the window's first focus: the first control below it is.
    for (QWidget* area : {static_cast<QWidget*>(linkStrip_), contentPanel_})
        if (QWidget* first = FirstFieldOrControl(area))
            return first;
    return nullptr;
}

void TfrmFuncsWindow::FocusFirstField(QWidget* panel)
{
    // The focus would stay on the link that opened the panel, now hidden behind it. A step
    // with nothing to type in (registration by SMS) starts on its first control.
    if (QWidget* field = FirstFieldOrControl(panel))
        field->setFocus(Qt::OtherFocusReason);
}

void TfrmFuncsWindow::ShowOnly(QWidget* panel)
{
    for (QWidget* p : {defaultPanel_, registrationPanel_, recoveryPanel_})
        p->setVisible(p == panel);
    // Qt moves only the focus of the active window off a control it hides: a panel hidden while a
    // box or the login window has the activation would keep this window's focus, and the keys
    // that reach the window would act on the form the user left.
    if (QWidget* focus = focusWidget(); focus && !focus->isVisible())
        if (QWidget* first = FirstBodyControl())
            first->setFocus(Qt::OtherFocusReason);
}

void TfrmFuncsWindow::ShowRegistration()
{
    if (!registration_ && parts_.makeRegistration) {
        registration_ = parts_.makeRegistration(registrationPanel_);
        if (registration_)
            registrationPanel_->layout()->addWidget(registration_->Widget());
    }
    ShowOnly(registrationPanel_);
    if (registration_) {
        registration_->ResetView();
        registration_->SetOnDone([this] { AfterRegistration(); });
    }
    FocusFirstField(registrationPanel_);
}

void TfrmFuncsWindow::ShowRecovery(bool withBack)
{
    if (!recovery_ && parts_.makeRecovery) {
        recovery_ = parts_.makeRecovery(recoveryPanel_);
        if (recovery_)
            recoveryPanel_->layout()->addWidget(recovery_->Widget());
    }
    // Chosen again in the login window while it shows, the form keeps the code the user may
    // have sent and the step reached.
    const bool shown = !recoveryPanel_->isHidden();
    if (!shown)
        panelOpener_ = focusWidget();
    if (recovery_) {
        if (shown)
            recovery_->ShowAgain();
        else
            recovery_->ResetView();
        if (withBack)
            recovery_->SetOnDone([this] { AfterPasswordReset(); });
    }
    shadowImage_->hide();
    contentScroll_->show();
    ShowOnly(recoveryPanel_);
    if (withBack)
        backButton_->show();
    if (!shown)
        FocusFirstField(recoveryPanel_);
}

void TfrmFuncsWindow::TakeShadowSnapshot()
{
    const QRect content = contentScroll_->geometry();
    QPixmap shot = grab(content.adjusted(0, 2, 0, 0));
    {
        QPainter p(&shot);
        const QPixmap shade = SkinPixmap(QStringLiteral("IDP_PNG_SHADOW"));
        if (!shade.isNull())
            p.drawPixmap(shot.rect(), shade);
        else
            p.fillRect(shot.rect(), QColor(0, 0, 0, 96));
    }
    shadowImage_->setPixmap(shot);
}

void TfrmFuncsWindow::LoginLinkClick()
{
    TakeShadowSnapshot();
    shadowImage_->show();
    shadowImage_->raise();
    contentScroll_->hide();
    DoLogin(QString(), QString());
    shadowImage_->hide();
    contentScroll_->show();
}

void TfrmFuncsWindow::RegisterLinkClick()
{
    // Pressed again while the form shows (or chosen in the login window meanwhile), the form
    // keeps the SMS code the user may have sent already, the step reached and the texts typed.
    if (registration_ && !registrationPanel_->isHidden()) {
        registration_->ShowAgain();
        return;
    }
    panelOpener_ = focusWidget();
    backButton_->show();
    SetTextColour(registerLink_, kLinkChosenColour);
    SetTextColour(loginLink_, kLinkColour);
    ShowRegistration();
}

void TfrmFuncsWindow::BackClick()
{
    QWidget* focus = focusWidget();
    const bool focusLeaves = focus
        && (focus == backButton_ || registrationPanel_->isAncestorOf(focus) || recoveryPanel_->isAncestorOf(focus));
    SetTextColour(registerLink_, kLinkColour);
    SetTextColour(loginLink_, kLinkColour);
    ShowOnly(defaultPanel_);
    backButton_->hide();
    // As a closing dialog hands the focus back to its owner, the form hands it back to where it
    // came from.
    if (focusLeaves && panelOpener_ && panelOpener_->isVisible() && panelOpener_->isEnabled())
        panelOpener_->setFocus(Qt::OtherFocusReason);
}

void TfrmFuncsWindow::keyPressEvent(QKeyEvent* e)
{
    if (IsPlainKey(e) && e->key() == Qt::Key_Escape && backButton_->isVisible() && backButton_->isEnabled()) {
        backButton_->click();
        return;
    }
    TWinMsgWidget<QWidget>::keyPressEvent(e);
}

void TfrmFuncsWindow::AfterRegistration()
{
    BackClick();
    if (registration_)
        DoLoginWith(registration_->Account(), registration_->Password(), LoginPreset::NewPassword);
}

void TfrmFuncsWindow::AfterPasswordReset()
{
    BackClick();
    if (recovery_)
        DoLoginWith(recovery_->Account(), recovery_->Password(), LoginPreset::NewPassword);
}

void TfrmFuncsWindow::AfterLogin()
{
    BackClick();
    loggedIn_ = true;
    const tagLoginParam user = g_UserInfo.Get();
    accountText_ = FormatAccountText(user.aid);
    sessionRefused_ = false;
    ShowAccountName();
    // The login link took the focus back when the login window closed, and goes now with its
    // strip: left to the stack, the focus would fall on the strip that replaces it, no control.
    QWidget* focus = focusWidget();
    const bool focusGoes = !focus || loggedOutStrip_->isAncestorOf(focus);
    static_cast<QStackedLayout*>(linkStrip_->layout())->setCurrentWidget(loggedInStrip_);
    if (focusGoes) {
        if (QWidget* first = FirstBodyControl())
            first->setFocus(Qt::OtherFocusReason);
    }
    changeAccountItem_->setVisible(true);
    // This window is what the login leads to, unless an area's window opens at once: before the
    // user, whatever state it was left in. The login window and its notice closed just before,
    // one right after the other: on a desktop that hands the activation on late, the login
    // window never had it back to hand on, and it went with them; this window asks for it again.
    if (!pendingArea_)
        ShowToUser(this);

    cardCache_ = std::make_shared<TSqliteMethod>();
    SetBrowseCardCache(cardCache_.get());
    if (cardCache_->Ready())
        std::make_shared<TThreadUpdateCard>(cardCache_->NewFile() ? CardCacheFile::New : CardCacheFile::Existing,
                                            MainWindowId(), cardCache_)
            ->Resume();
    if (parts_.startConnection)
        parts_.startConnection(Id());
    TrayIcon(true);
    if (!user.userid.isEmpty()) {
        auto photo = std::make_shared<TThreadGetPhoto>();
        photo->SetTarget(Id(), 0);
        photo->SetRequest(user.aid, PhotoRequest::OwnPhoto, 0);
        photo->Resume();
    }
    ShowKeptMarks();
    // A refusal that came while the login window still showed is told now.
    OnSessionStanding();
}

void TfrmFuncsWindow::ShowKeptMarks()
{
    using namespace winmsg::startwnd;
    try {
        if (DbUnreadConversations())
            messagesMark_->show();
        for (const tagUnreadMark& mark : DbUnreadMarks()) {
            switch (mark.kind) {
            case UnreadMarkKind::ExchangeRequest: cardsMark_->show(); break;
            case UnreadMarkKind::CompanyNotice: companyBits_ |= kNoticeCompanyNotice; break;
            case UnreadMarkKind::CompanyShare: companyBits_ |= kNoticeCompanyShare; break;
            }
        }
    } catch (const TStoreError& e) {
        WriteLog(QStringLiteral("start window: the kept marks can't be read: %1").arg(QString::fromUtf8(e.what())));
    }
}

void TfrmFuncsWindow::ShowAccountName()
{
    const QString shown = sessionRefused_ ? FillLiteral(LoadResText(kNotConnectedText), {accountText_}) : accountText_;
    userNameLabel_->setText(shown);
    reloginLink_->setVisible(sessionRefused_);
    accountMark_->setFocusPolicy(sessionRefused_ ? Qt::TabFocus : Qt::NoFocus);
    accountMark_->setCursor(sessionRefused_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
    accountMark_->setAccessibleName(shown);
    accountMark_->setAccessibleDescription(sessionRefused_ ? reloginLink_->text() : QString());
    if (mainInUse_ && parts_.mainWindow)
        parts_.mainWindow->SetUserName(shown);
}

void TfrmFuncsWindow::OnSessionStanding()
{
    const bool refused = TSessionStanding::Instance().Refused();
    if (!loggedIn_)
        return;
    if (refused != sessionRefused_) {
        sessionRefused_ = refused;
        if (refused)
            refusalCheck_.start();
        else
            refusalCheck_.stop();
        if (!refused && cardCache_ && cardCache_->Ready())
            std::make_shared<TThreadGetUpdate>(MainWindowId(), cardCache_)->Resume();
        ShowAccountName();
        TrayIcon(true);
    }
    // A lift and a new refusal may both have come before this: the new session is asked about
    // once all the same.
    if (refused)
        AskLoginAfterRefusal();
}

void TfrmFuncsWindow::Logout()
{
    if (parts_.stopConnection)
        parts_.stopConnection();
    // Searches must stop using the cache before it is written back and released.
    SetBrowseCardCache(nullptr);
    cardCache_.reset();
    const QString userId = g_UserInfo.UserId();
    if (!userId.isEmpty()) {
        try {
            DbUserSetStatus(userId, 0);
        } catch (const std::exception& e) {
            WriteLog(QStringLiteral("Logout: %1").arg(QString::fromLocal8Bit(e.what())));
        }
    }
    g_UserInfo.Clear();
    loggedIn_ = false;
    mainInUse_ = false;
    sessionRefused_ = false;
    refusalCheck_.stop();
    CloseReloginDialog();
    EndSession();
    if (parts_.mainWindow)
        parts_.mainWindow->FreeAreas();
    TrayIcon(true);
    StopBlink();
    HideMarks();
}

void TfrmFuncsWindow::SetLoggedOutStrip()
{
    changeAccountItem_->setVisible(false);
    userNameLabel_->clear();
    accountText_.clear();
    static_cast<QStackedLayout*>(linkStrip_->layout())->setCurrentWidget(loggedOutStrip_);
    closeButton_->show();
}

void TfrmFuncsWindow::ResetToLoggedOut()
{
    if (IMainWindowLink* main = parts_.mainWindow) {
        main->ClearCurrentArea();
        if (QWidget* w = main->Window())
            w->hide();
    }
    ShowToUser(this);
    Logout();
    SetLoggedOutStrip();
}

void TfrmFuncsWindow::ChangeAccountClick()
{
    ResetToLoggedOut();
    DoLogin(QString(), QString());
}

bool TfrmFuncsWindow::EndOpenBoxes()
{
    // They belong to the session that has just ended; each returns as closed once this
    // handler is done, and the code that opened it finds the user logged out. None asks first
    // (the log-off waits on nobody): a form keeps what was typed in it for when it opens again.
    bool kept = false;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QDialog*>(w);
        if (!box || !box->isVisible() || !box->isModal())
            continue;
        if (auto* form = qobject_cast<TBaseForm*>(box))
            kept = form->EndWithSession() || kept;
        else
            box->reject();
    }
    return kept;
}

void TfrmFuncsWindow::OnKicked()
{
    const bool kept = EndOpenBoxes();
    ResetToLoggedOut();
    RestoreWindow();
    ShowInfoBox(this, QString(),
                kept ? LoadResText(kKickedText) + QLatin1Char('\n') + LoadResText(kTypingKeptText)
                     : LoadResText(kKickedText),
                0);
    DoLogin(QString(), QString());
}

void TfrmFuncsWindow::OnSecondInstance()
{
    // Staying on top for a moment lifts the window above the others.
    ShowToUser(this);
    RestoreWindow();
    if (!loggedIn_ || !parts_.mainWindow)
        return;
    const QString path = ProgramSettings().OpenFilePath();
    if (path.size() > 1)
        parts_.mainWindow->OpenCardFile(path);
}

void TfrmFuncsWindow::OnNotifyFlags(WinMsgEvent& msg)
{
    const tagMsgArrivedParam* arrived = msg.payload.Get<tagMsgArrivedParam>();
    if (!arrived)
        return;
    const tagMsgArrivedParam record = *arrived;
    QWidget* main = parts_.mainWindow ? parts_.mainWindow->Window() : nullptr;
    NoticeState state;
    state.mainInUse = mainInUse_;
    state.mainShowing = main && main->isVisible() && !main->isMinimized();
    state.pendingArea = pendingArea_;
    const NoticeActions act = RouteNotice(record.noticeBits, record.peerId, state);
    if (act.startCardUpdate && cardCache_)
        std::make_shared<TThreadGetUpdate>(MainWindowId(), cardCache_)->Resume();
    for (const AreaEvent kind : act.popNotices)
        PopNotice(kind);
    if (parts_.mainWindow) {
        for (const NoticeAreaEvent& e : act.areaEvents)
            parts_.mainWindow->OnAreaEvent(e.kind, e.sound, e.text);
    }
    if (act.flashMain && main)
        QApplication::alert(main);
    for (const AreaEvent kind : act.blinkKinds)
        BlinkTray(kind);
    // The company mark sits on a hidden panel: only its bits count.
    companyBits_ |= act.companyBits;
    if (act.playNotice && parts_.mainWindow)
        parts_.mainWindow->PlayNotice();
}

void TfrmFuncsWindow::Dispatch(WinMsgEvent& msg)
{
    switch (msg.msg) {
    case WM_INSTANCE_ACTIVATE: OnSecondInstance(); break;
    case WM_INSTANCE_QUIT: Quit(); break;
    case WM_TCPMSG_KICKED: OnKicked(); break;
    case WM_TCPMSG_ARRIVED: OnNotifyFlags(msg); break;
    case WM_FUNCS_MSGBOXTHREAD:
        if (parts_.mainWindow)
            parts_.mainWindow->StartMsgBoxThread();
        break;
    default: TWinMsgWidget<QWidget>::Dispatch(msg);
    }
}

void TfrmFuncsWindow::OnLanguageClick(int languageId)
{
    ProgramSettings().SetLanguageId(languageId);
    RestartProgram();
}

void TfrmFuncsWindow::RestartProgram()
{
    if (parts_.releaseInstance)
        parts_.releaseInstance();
    if (parts_.startProgram)
        parts_.startProgram();
    Quit();
}

void TfrmFuncsWindow::Quit()
{
    if (parts_.quit)
        parts_.quit();
    else
        QCoreApplication::exit(0);
}

void TfrmFuncsWindow::ExitClick()
{
    // Messages the store could not take yet live only in this program, unless the service took
    // them and the next login fetches them from its history: the user chooses whether to wait
    // for the store or to leave them.
    const int waiting = OutgoingChatsWaiting();
    const int question = OutgoingChatsInHistory() ? 5209 : 5091;
    if (waiting > 0
        && ShowInfoBox(this, QString(), LoadResText(question).replace(QStringLiteral("%d"), QString::number(waiting)),
                       2)
            != 1)
        return;
    tray_->SetVisible(false);
    Logout();
    Quit();
}

void TfrmFuncsWindow::MinimiseClick()
{
    HideOrMinimise();
}

void TfrmFuncsWindow::CloseClick()
{
    if (loggedIn_) {
        HideOrMinimise();
        return;
    }
    if (ShowInfoBox(this, QString(), LoadResText(493), 1) == 1) {
        tray_->SetVisible(false);
        Quit();
    }
}

void TfrmFuncsWindow::AboutClick()
{
    if (aboutOpen_ || !parts_.showAbout)
        return;
    aboutOpen_ = true;
    parts_.showAbout(this);
    aboutOpen_ = false;
}

void TfrmFuncsWindow::closeEvent(QCloseEvent* e)
{
    // The desktop's close acts as the close button; a close from the program (the end of a
    // session closing every window) goes through.
    if (!e->spontaneous()) {
        e->accept();
        return;
    }
    e->ignore();
    CloseClick();
}

bool TfrmFuncsWindow::eventFilter(QObject* obj, QEvent* e)
{
    if ((obj != titleStrip_ && obj != titleBackground_) || e->type() < QEvent::MouseButtonPress
        || e->type() > QEvent::MouseMove)
        return TWinMsgWidget<QWidget>::eventFilter(obj, e);
    auto* me = static_cast<QMouseEvent*>(e);
    if (e->type() == QEvent::MouseButtonPress && me->button() == Qt::LeftButton) {
        if (windowHandle() && windowHandle()->startSystemMove())
            return true;
        dragging_ = true;
        dragOffset_ = me->globalPosition().toPoint() - frameGeometry().topLeft();
    } else if (e->type() == QEvent::MouseMove && dragging_) {
        move(me->globalPosition().toPoint() - dragOffset_);
    } else if (e->type() == QEvent::MouseButtonRelease) {
        dragging_ = false;
    }
    return true;
}
