/*
 * Builds a login frame with an input page and a progress page, checks what was typed and hands the
 * login to a thread object. LoginClick picks the check by account kind, shows the progress page
 * and starts a TLoginThread that knows the frame by its window id; the result comes back as a
 * window message through Dispatch to OnLoginResult. That method restores the input page, then
 * either reports the failure or installs and saves the account and posts the code to the host. The
 * progress caption and its dot counter are shared by all frames.
 */
#include "shell/login/fmlogin.h"

#include "core/base/companycount.h"
#include "core/base/globals.h"
#include "core/base/intlrules.h"
#include "core/base/log.h"
#include "core/base/textutil.h"
#include "core/store/intlmobilestore.h"
#include "core/text/infobox.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "core/winmsg/winmsgids.h"
#include "shell/account/accounttab.h"
#include "shell/account/intlcountry.h"
#include "shell/areas/windowids.h"
#include "shell/base/imagebutton.h"
#include "shell/base/skinimage.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/controlcolours.h"
#include "shell/controls/linklabel.h"
#include "shell/controls/noticelabel.h"
#include "shell/login/accountrow.h"
#include "work/threads/loginthread.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

namespace {

constexpr QColor kInputViewColour{198, 217, 241};
constexpr QColor kLineColour{220, 220, 220};
constexpr int kLoginFieldLeft = 25;
constexpr int kFieldWidth = 320;
constexpr int kFieldHeight = 38;
constexpr int kRememberedAccountsText = 5089;
// Dark red: well over 4.5:1 on the strip's grey.
constexpr QColor kNoticeColour{150, 0, 20};

// The progress label's text when the first login frame was made, and the step of the dots:
// both shared by every login frame of the run.
QString g_loggingInText;
int g_loginDotsStep = 0;

QLabel* MakeSkinImage(QWidget* parent, const char* picture, const QSize& size)
{
    auto* image = new QLabel(parent);
    image->setFixedSize(size);
    image->setAlignment(Qt::AlignCenter);
    LoadPngResource(image, QString::fromLatin1(picture));
    return image;
}

// A field: a 1-pixel frame in the unfocused colour round an icon and the given widgets.
QWidget* MakeField(QWidget* parent, int top)
{
    auto* field = new QWidget(parent);
    field->setGeometry(kLoginFieldLeft, top, kFieldWidth, kFieldHeight);
    // The outer widget's background is the visible frame: the 1-pixel margins leave just its rim
    // uncovered by the white inner widget. Recolouring the field therefore recolours its border,
    // which is how eventFilter shows the focus.
    SetBackgroundColour(field, TfmLogin::kNoFocusColour);
    auto* row = new QHBoxLayout(field);
    row->setContentsMargins(1, 1, 1, 1);
    row->setSpacing(0);
    auto* inside = new QWidget(field);
    SetBackgroundColour(inside, Qt::white);
    row->addWidget(inside);
    auto* insideRow = new QHBoxLayout(inside);
    insideRow->setContentsMargins(8, 0, 6, 0);
    insideRow->setSpacing(6);
    return field;
}

// Finds the inner widget as the field's first direct child and returns its layout. This holds
// because MakeField creates that widget before a caller can parent anything else to the field, and
// gives it the QHBoxLayout the cast relies on.
QHBoxLayout* FieldRow(QWidget* field)
{
    return static_cast<QHBoxLayout*>(field->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly)->layout());
}

QLineEdit* MakeEdit(QWidget* field)
{
    auto* edit = new QLineEdit(field);
    edit->setMaxLength(200);
    edit->setFrame(false);
    edit->setFont(boxlook::YaHei(16));
    SetBackgroundColour(edit, Qt::white);
    return edit;
}

}  // namespace

TfmLogin::TfmLogin(QWidget* owner) : TfmBaseP(owner)
{
    resize(370, 310);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    views_ = new QStackedWidget(this);
    column->addWidget(views_);
    BuildInputView();
    BuildProgressView();
    BuildHistoryPanel();
    views_->setCurrentWidget(inputView_);
    // Writes to widgets of both pages, so it follows their building; it also gives progressLabel_
    // the text that is copied into g_loggingInText below.
    LoadTexts();

    // OnAccountKindChanged uses the history panel and the account field, so it is attached once
    // everything is built.
    accountTab_->OnKindChange = [this](QObject*, int kind) { OnAccountKindChanged(kind); };
    SetBackgroundColour(passwordField_, kNoFocusColour);
    SetBackgroundColour(accountField_, kNoFocusColour);
    // Taken while the label carries no dots, so LoginDotsTick has a plain base to append to. Later
    // frames leave the first copy in place.
    if (g_loggingInText.isEmpty())
        g_loggingInText = progressLabel_->text();

    // The load waits for the event loop, so it runs after this constructor has returned and sees
    // preset_ and AccountFixed() as they are by then.
    rememberedLoadTimer_ = new QTimer(this);
    rememberedLoadTimer_->setInterval(10);
    rememberedLoadTimer_->setSingleShot(true);
    connect(rememberedLoadTimer_, &QTimer::timeout, this, &TfmLogin::LoadRememberedOnOpen);
    rememberedLoadTimer_->start();
    // Not started here: LoginClick does that, and the dots then move once a second.
    loginDotsTimer_ = new QTimer(this);
    loginDotsTimer_->setInterval(1000);
    connect(loginDotsTimer_, &QTimer::timeout, this, &TfmLogin::LoginDotsTick);
}

TfmLogin::~TfmLogin()
{
    // LoginClick creates the thread, so a frame closed before a login got that far may have none
    // to end.
    if (thread_)
        thread_->Terminate();
}

// The strip takes 37 pixels and the fields' area the rest. Children of that area sit at fixed
// places: across 370 pixels, 25 + 320 leaves 25 on the right; downwards the account field ends at
// 25 + 38 = 63, the password field at 126, the button at 215 and the links at 254. Moving one
// means checking its neighbours by hand.
void TfmLogin::BuildInputView()
{
    inputView_ = new QWidget(views_);
    SetBackgroundColour(inputView_, kInputViewColour);
    views_->addWidget(inputView_);
    auto* column = new QVBoxLayout(inputView_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* kindStrip = new QWidget(inputView_);
    kindStrip->setFixedHeight(37);
    auto* kindStripColumn = new QVBoxLayout(kindStrip);
    kindStripColumn->setContentsMargins(0, 0, 0, 0);
    kindStripColumn->setSpacing(0);
    accountTab_ = new TfmAccountTab(kindStrip);
    auto* kindStripLine = new QFrame(kindStrip);
    kindStripLine->setFixedHeight(1);
    SetBackgroundColour(kindStripLine, kLineColour);
    noticeLabel_ = new TNoticeLabel(kindStrip);
    // Plain text keeps characters that look like markup in a notice from being interpreted.
    noticeLabel_->setTextFormat(Qt::PlainText);
    noticeLabel_->setWordWrap(true);
    noticeLabel_->setAlignment(Qt::AlignCenter);
    noticeLabel_->setContentsMargins(8, 0, 8, 0);
    noticeLabel_->setFont(boxlook::YaHei(12));
    SetTextColour(noticeLabel_, kNoticeColour);
    SetBackgroundColour(noticeLabel_, TfmAccountTab::kTabColour);
    noticeLabel_->hide();
    // The tabs and the notice share one slot: SetNotice shows one and hides the other, and the
    // visible one gets the 36 pixels above the line.
    kindStripColumn->addWidget(accountTab_, 1);
    kindStripColumn->addWidget(noticeLabel_, 1);
    kindStripColumn->addWidget(kindStripLine);
    column->addWidget(kindStrip);

    auto* fieldsArea = new QWidget(inputView_);
    SetBackgroundColour(fieldsArea, Qt::white);
    column->addWidget(fieldsArea, 1);

    accountField_ = MakeField(fieldsArea, 25);
    accountKindIcon_ = MakeSkinImage(accountField_, "IDP_PNG_IMAGUSER", QSize(20, 36));
    dialCodePicker_ = new QWidget(accountField_);
    auto* pickerRow = new QHBoxLayout(dialCodePicker_);
    pickerRow->setContentsMargins(0, 0, 0, 0);
    pickerRow->setSpacing(2);
    dialCodeLabel_ = new QLabel(QStringLiteral("+86"), dialCodePicker_);
    dialCodeLabel_->setFont(boxlook::YaHei(14));
    dialCodeButton_ = new TImageButton({QStringLiteral("IDP_PNG_XIALA"), QStringLiteral("IDP_PNG_XIALA"),
                                        QStringLiteral("IDP_PNG_XIALADOWN"), QString(), 0},
                                       dialCodePicker_);
    dialCodeButton_->setFixedSize(20, 36);
    connect(dialCodeButton_, &QAbstractButton::clicked, this, &TfmLogin::DialCodeClick);
    pickerRow->addWidget(dialCodeLabel_);
    pickerRow->addWidget(dialCodeButton_);
    loginNameEdit_ = MakeEdit(accountField_);
    FieldRow(accountField_)->addWidget(accountKindIcon_);
    FieldRow(accountField_)->addWidget(dialCodePicker_);
    // With the stretch, the edit takes whatever width the others leave, so it grows when the dial
    // code picker is hidden.
    FieldRow(accountField_)->addWidget(loginNameEdit_, 1);
    historyArrow_ = new QToolButton(accountField_);
    historyArrow_->setAutoRaise(true);
    // Tab goes from the account straight on to the password; Down in the account opens the list.
    historyArrow_->setFocusPolicy(Qt::NoFocus);
    historyArrow_->setCursor(Qt::PointingHandCursor);
    historyArrow_->setIcon(SkinPixmap(QStringLiteral("IDP_PNG_XIALA")));
    historyArrow_->setFixedSize(20, 36);
    historyArrow_->setIconSize(QSize(20, 36));
    historyArrow_->hide();
    FieldRow(accountField_)->addWidget(historyArrow_);
    connect(historyArrow_, &QToolButton::clicked, this, [this] {
        if (historyPanel_->isVisible())
            historyPanel_->hide();
        else
            ShowAccountList();
    });
    // textEdited fires for typing but not for setText(), so filling the field from code does not
    // open the list.
    connect(loginNameEdit_, &QLineEdit::textEdited, this, [this] { ShowAccountList(); });

    passwordField_ = MakeField(fieldsArea, 88);
    passwordIcon_ = MakeSkinImage(passwordField_, "IDP_PNG_IMAGLOCK", QSize(20, 36));
    passwordEdit_ = MakeEdit(passwordField_);
    passwordEdit_->setEchoMode(QLineEdit::Password);
    FieldRow(passwordField_)->addWidget(passwordIcon_);
    FieldRow(passwordField_)->addWidget(passwordEdit_, 1);

    rememberPasswordBox_ = new QCheckBox(fieldsArea);
    rememberPasswordBox_->setChecked(true);
    rememberPasswordBox_->move(kLoginFieldLeft, 145);

    loginButtonHolder_ = new QWidget(fieldsArea);
    loginButtonHolder_->setGeometry(kLoginFieldLeft, 177, kFieldWidth, kFieldHeight);
    submitButton_ = new TImageButton(
        {QStringLiteral("IDP_PNG_IMGBTN_USUALBTNDOWN"), QStringLiteral("IDP_PNG_IMGBTN_USUALBTN"),
         QStringLiteral("IDP_PNG_IMGBTN_USUALBTNON"), QStringLiteral("IDP_PNG_IMGBTN_USUALBTNDOWN"), 0},
        loginButtonHolder_);
    submitButton_->setGeometry(loginButtonHolder_->rect());
    submitButton_->SetScaled(true);
    submitButton_->setFont(boxlook::YaHei(17));
    SetTextColour(submitButton_, Qt::white);
    connect(submitButton_, &QAbstractButton::clicked, this, &TfmLogin::LoginClick);

    auto* linkBar = new QWidget(fieldsArea);
    linkBar->setGeometry(kLoginFieldLeft, 230, kFieldWidth, 24);
    auto* linkRow = new QHBoxLayout(linkBar);
    linkRow->setContentsMargins(0, 0, 0, 0);
    linkRow->setSpacing(8);
    forgotPasswordLink_ = new TLinkLabel(linkBar);
    linkSeparator_ = new QLabel(QStringLiteral("|"), linkBar);
    registerLink_ = new TLinkLabel(linkBar);
    for (TLinkLabel* link : {forgotPasswordLink_, registerLink_})
        SetTextColour(link, kFocusColour);
    connect(forgotPasswordLink_, &QAbstractButton::clicked, this, &TfmLogin::ForgotPasswordClick);
    connect(registerLink_, &QAbstractButton::clicked, this, &TfmLogin::RegisterClick);
    linkSeparator_->hide();
    registerLink_->hide();
    linkRow->addWidget(forgotPasswordLink_);
    linkRow->addWidget(linkSeparator_);
    linkRow->addWidget(registerLink_);
    linkRow->addStretch();

    // These three share eventFilter, which makes Enter log in from each of them.
    for (QWidget* w : {static_cast<QWidget*>(loginNameEdit_), static_cast<QWidget*>(passwordEdit_),
                       static_cast<QWidget*>(rememberPasswordBox_)})
        w->installEventFilter(this);
    // A password belongs to one account, so a changed account text clears it. Unlike textEdited,
    // this signal also fires for setText(): code that fills both fields must set the account first
    // and the password second.
    connect(loginNameEdit_, &QLineEdit::textChanged, passwordEdit_, &QLineEdit::clear);
}

void TfmLogin::BuildProgressView()
{
    progressView_ = new QWidget(views_);
    SetBackgroundColour(progressView_, Qt::white);
    views_->addWidget(progressView_);
    logoImage_ = new QLabel(progressView_);
    // Centred across the 370-pixel frame: 139 + 92 + 139 = 370.
    logoImage_->setGeometry(139, 61, 92, 92);
    logoImage_->setAlignment(Qt::AlignCenter);
    LoadPngResource(logoImage_, QStringLiteral("IDP_PNG_ICON_LOGO_LOGIN"));
    progressAccountLabel_ = new QLabel(progressView_);
    progressAccountLabel_->setGeometry(0, 165, 370, 30);
    progressAccountLabel_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    progressAccountLabel_->setFont(boxlook::YaHei(14));
    progressLabel_ = new QLabel(progressView_);
    progressLabel_->setGeometry(27, 214, 320, 38);
    progressLabel_->setAlignment(Qt::AlignCenter);
    progressLabel_->setFont(boxlook::YaHei(17));
    SetBackgroundColour(progressLabel_, kProgressColour);
    progressLabel_->setAutoFillBackground(true);
    SetTextColour(progressLabel_, Qt::white);
}

void TfmLogin::LoadTexts()
{
    submitButton_->SetCaption(LoadResText(316));
    forgotPasswordLink_->SetCaption(LoadResText(317));
    registerLink_->SetCaption(LoadResText(318));
    rememberPasswordBox_->setText(LoadResText(319));
    // No layout holds the box, so its size has to be fitted to the new caption here, or a longer
    // text would be cut.
    rememberPasswordBox_->adjustSize();
    progressLabel_->setText(LoadResText(320));
    // A first hint, replaced by OnAccountKindChanged when a kind is chosen.
    SetAccountHint(LoadResText(121));
    dialCodeButton_->setToolTip(LoadResText(711));
    passwordEdit_->setPlaceholderText(LoadResText(460));
    passwordEdit_->setToolTip(LoadResText(460));
    passwordEdit_->setAccessibleName(LoadResText(460));
    historyArrow_->setToolTip(LoadResText(kRememberedAccountsText));
    historyArrow_->setAccessibleName(LoadResText(kRememberedAccountsText));
}

// Puts `text` in the place of the account tabs; `more` is reachable only through the tooltip and
// the accessible name. An empty `text` hides the notice and brings the tabs back.
void TfmLogin::SetNotice(const QString& text, const QString& more)
{
    const QString whole = more.isEmpty() ? text : text + QLatin1Char(' ') + more;
    noticeLabel_->setText(text);
    noticeLabel_->setToolTip(whole);
    noticeLabel_->setAccessibleName(whole);
    noticeLabel_->setVisible(!text.isEmpty());
    accountTab_->setVisible(text.isEmpty());
}

void TfmLogin::SetAccountHint(const QString& hint)
{
    loginNameEdit_->setPlaceholderText(hint);
    loginNameEdit_->setToolTip(hint);
    // The hint goes when the user types: a screen reader keeps hearing what the field is for.
    loginNameEdit_->setAccessibleName(hint);
}

// The hint depends on the current dial code, so this has to run again whenever intlCode_ or
// headCode_ changes, as DialCodeClick does.
void TfmLogin::ShowMobileHint()
{
    SetAccountHint(LoadResText(GetAreaCodeMode(intlCode_, headCode_) != 0 ? 709 : 712));
}

// Kind 0 is a mobile number, 1 a user name and 2 a mail address. LoginClick reads kind_ to choose
// the matching check, so both methods must agree on these numbers. The dial code picker makes
// sense for a mobile number alone.
void TfmLogin::OnAccountKindChanged(int kind)
{
    historyPanel_->hide();
    kind_ = kind;
    dialCodePicker_->setVisible(kind == 0);
    const char* icon = "IDP_PNG_IMAGMOBILE";
    if (kind == 0) {
        ShowMobileHint();
    } else if (kind == 1) {
        SetAccountHint(LoadResText(713));
        icon = "IDP_PNG_IMAGUSER";
    } else {
        SetAccountHint(LoadResText(714));
        icon = "IDP_PNG_IMAGMAIL";
    }
    LoadPngResource(accountKindIcon_, QString::fromLatin1(icon));
}

void TfmLogin::DialCodeClick()
{
    TfrmIntlCountry dialog(window());
    // Any result but 1 leaves the earlier codes and the label as they were.
    if (dialog.exec() != 1)
        return;
    // Both codes are stored before ShowMobileHint is called, as it reads them.
    intlCode_ = dialog.GetIntlCode();
    headCode_ = dialog.GetHeadCode();
    dialCodeLabel_->setText(QStringLiteral("+") + intlCode_);
    ShowMobileHint();
}

// Only what a button cannot do is left here: the fields' keys (Enter logs in, Down opens the
// remembered accounts and goes into them, Escape closes them) and the frame colour of the
// focused field.
bool TfmLogin::eventFilter(QObject* obj, QEvent* e)
{
    if (obj == loginNameEdit_ || obj == passwordEdit_ || obj == rememberPasswordBox_) {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // Returning true after this keeps the key from also reaching the focused widget.
                LoginClick();
                return true;
            }
            if (obj == loginNameEdit_ && key == Qt::Key_Down) {
                // With the list open and filled, Down moves into its first row; otherwise it asks
                // for the list, so getting from a closed list to a row takes two presses.
                if (historyPanel_->isVisible() && !AccountRows().isEmpty())
                    AccountRows().first()->setFocus(Qt::TabFocusReason);
                else
                    ShowAccountList();
                return true;
            }
            // Escape is consumed only while the list is open; with the list closed it goes on to
            // the base filter.
            if (obj == loginNameEdit_ && key == Qt::Key_Escape && historyPanel_->isVisible()) {
                historyPanel_->hide();
                return true;
            }
        }
        // The check box is filtered for its Enter key alone, as it has no frame to recolour. Focus
        // events are only watched here and still go on to the base filter.
        if (obj != rememberPasswordBox_ && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)) {
            const bool in = e->type() == QEvent::FocusIn;
            // Down from the account edit goes into the open list, which stays open.
            if (!in && obj == loginNameEdit_ && !historyPanel_->isAncestorOf(QApplication::focusWidget()))
                historyPanel_->hide();
            SetBackgroundColour(obj == loginNameEdit_ ? accountField_ : passwordField_,
                                in ? kFocusColour : kNoFocusColour);
        }
    }
    return TfmBaseP::eventFilter(obj, e);
}

void TfmLogin::ForgotPasswordClick()
{
    // The frame opens nothing itself: the host gets the wish as a result code, by the same route
    // as a finished login.
    PostResultToHost(winmsg::loginwnd::kResultRecovery);
}

void TfmLogin::RegisterClick()
{
    PostResultToHost(winmsg::loginwnd::kResultRegistration);
}

// Each check either shows a box and returns with the input page still up, or leaves in `account`
// the text to log in with. The page switches and the thread starts only after the password has
// passed as well.
void TfmLogin::LoginClick()
{
    // Starting a running timer again would restart its current second, so a repeated login leaves
    // it alone.
    if (!loginDotsTimer_->isActive())
        loginDotsTimer_->start();
    QString account = loginNameEdit_->text().trimmed();
    loginNameEdit_->setText(account);
    QWidget* owner = window();
    // A fixed account skips the checks by kind and overrides whatever the field shows.
    if (AccountFixed()) {
        // The text the session was opened with, not one made again from the fields.
        account = fixedAccount_;
    } else if (kind_ == 2) {
        if (!LooksLikeEmail(account)) {
            ShowInfoBox(owner, QString(), LoadResText(715), 0);
            loginNameEdit_->setFocus();
            return;
        }
    } else if (kind_ == 1) {
        if (!IsValidUserName(account)) {
            ShowInfoBox(owner, LoadResText(586), LoadResText(359), 0);
            return;
        }
    } else {
        // An empty result means the number does not fit the dial code. Otherwise the normalised
        // form, not the typed one, goes to the thread and into loginAccount_.
        const QString normalised = NormalizeIntlMobile(intlCode_, headCode_, account);
        if (normalised.isEmpty()) {
            ShowInfoBox(owner, QString(), LoadResText(717), 0);
            return;
        }
        account = normalised;
    }
    // Blanks round the password are dropped. OnLoginResult trims the same field again, so the
    // installed password takes the same form as the one sent.
    const QString password = passwordEdit_->text().trimmed();
    passwordEdit_->setText(password);
    if (password.isEmpty()) {
        ShowInfoBox(owner, QString(), LoadResText(460), 0);
        passwordEdit_->setFocus();
        return;
    }
    // Kept for OnLoginResult, since the field may show another form of the account, such as a
    // mobile number before it was normalised.
    loginAccount_ = account;
    progressAccountLabel_->setText(FormatAccountText(account));
    views_->setCurrentWidget(progressView_);
    // The thread is given the frame's id, not a pointer to it. thread_ holds the object before
    // Resume(), so the destructor can reach a login that is under way.
    thread_ = std::make_shared<TLoginThread>(Id(), account, password);
    thread_->Resume();
}

// Messages not meant for this frame must still reach the base class, or its own handling would
// stop.
void TfmLogin::Dispatch(WinMsgEvent& msg)
{
    if (msg.msg == winmsg::loginframe::WM_LOGIN_RESULT)
        OnLoginResult(msg);
    else
        TfmBaseP::Dispatch(msg);
}

// lParam carries the result code: below zero is a failure, zero or more a success. The input page
// comes back first in either case, so a message box stands over the fields the user may have to
// correct.
void TfmLogin::OnLoginResult(WinMsgEvent& msg)
{
    views_->setCurrentWidget(inputView_);
    // Take hands the record over to this method, so it is freed on every way out.
    const std::unique_ptr<tagLoginParam> reply = msg.payload.Take<std::unique_ptr<tagLoginParam>>();
    int code = int(msg.lParam);
    // A success without its record cannot be installed: it is a reply without content.
    if (code >= 0 && !reply)
        code = kResultNoCode;
    QWidget* owner = window();
    if (code < 0) {
        // This code needs the record, whose `tries` chooses between two texts; without a record no
        // box is shown.
        if (code == -905) {
            if (reply)
                ShowInfoBox(owner, QString(), LoadResText(reply->tries != 0 ? 496 : 495), 0);
        } else if (code == winmsg::loginwnd::kResultMustUpdate) {
            // No box here: the code goes to the host, which has to act on it.
            PostResultToHost(code);
        } else if (code == kResultServiceStatus) {
            // For this code the status itself travels in wParam, because lParam already holds the
            // code.
            ShowInfoBox(owner, QString(), ServiceStatusText(int(msg.wParam)), 0);
        } else {
            ShowInfoBox(owner, QString(), ErrorCodeText(code), 0);
        }
        // A failure of any kind ends here: nothing is installed or saved, and the fields keep
        // their text for another try.
        return;
    }
    // The dereference relies on kResultNoCode being negative: that sends a success without a
    // record into the failure branch above.
    InstallLoggedInAccount(loginAccount_, passwordEdit_->text().trimmed(), *reply);
    SaveRememberedAccount();
    // The global is set before the message goes out, so a receiver that reads it finds the new
    // count.
    g_CompanyCount = reply->companycount;
    PostWinMessage(MainWindowId(), winmsg::mainwnd::WM_MAIN_COMPANYCOUNT, 0, reply->companycount);
    // Posted last: by now the account is installed and the save has been called, so the host does
    // not hear of the success too early.
    PostResultToHost(code);
}

void TfmLogin::LoadRememberedOnOpen()
{
    rememberedLoadTimer_->stop();
    // Only a frame opened for remembered accounts fills itself, and a fixed account must not be
    // replaced by a remembered one.
    if (preset_ != LoginPreset::RememberedAccounts || AccountFixed())
        return;
    // A failed load costs just the remembered accounts: the error is logged and the user can still
    // type.
    try {
        LoadRememberedAccounts();
    } catch (const std::exception& ex) {
        WriteLog(QStringLiteral("remembered accounts not loaded: %1").arg(QString::fromLocal8Bit(ex.what())));
    }
    // The window opened on the account field while it was empty; now filled, the password is
    // what is left to type.
    QWidget* const focus = window()->focusWidget();
    // The focus moves only if the user has not gone to another field, an account was filled in and
    // no password came with it. Visibility is asked relative to the window, so the test also works
    // before the window is shown, and it fails while the progress page covers the input page.
    if ((!focus || focus == loginNameEdit_) && !loginNameEdit_->text().isEmpty() && passwordEdit_->text().isEmpty()
        && passwordEdit_->isVisibleTo(window()))
        passwordEdit_->setFocus(Qt::OtherFocusReason);
}

void TfmLogin::LoginDotsTick()
{
    // Steps 0, 1 and 2 show one, two and three dots; step 3 changes nothing here and leaves the
    // label to the reset below.
    switch (g_loginDotsStep) {
    case 0: progressLabel_->setText(g_loggingInText + QStringLiteral(".")); break;
    case 1: progressLabel_->setText(g_loggingInText + QStringLiteral(". . ")); break;
    case 2: progressLabel_->setText(g_loggingInText + QStringLiteral(". . .")); break;
    default: break;
    }
    // The fourth tick brings back the plain caption, so with one frame ticking a round takes 4
    // seconds. Frames ticking at the same time advance the one counter together.
    if (++g_loginDotsStep == 4) {
        g_loginDotsStep = 0;
        progressLabel_->setText(g_loggingInText);
    }
}
