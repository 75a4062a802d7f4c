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
    views_->setCurrentWidget(panel1_);
    LoadTexts();

    fmAccountTab1_->OnKindChange = [this](QObject*, int kind) { OnAccountKindChanged(kind); };
    SetBackgroundColour(panel5_, kNoFocusColour);
    SetBackgroundColour(panel7_, kNoFocusColour);
    if (g_loggingInText.isEmpty())
        g_loggingInText = label5_->text();

    timer1_ = new QTimer(this);
    timer1_->setInterval(10);
    timer1_->setSingleShot(true);
    connect(timer1_, &QTimer::timeout, this, &TfmLogin::Timer1Timer);
    timer1_->start();
    timer2_ = new QTimer(this);
    timer2_->setInterval(1000);
    connect(timer2_, &QTimer::timeout, this, &TfmLogin::Timer2Timer);
}

TfmLogin::~TfmLogin()
{
    if (thread_)
        thread_->Terminate();
}

void TfmLogin::BuildInputView()
{
    panel1_ = new QWidget(views_);
    SetBackgroundColour(panel1_, kInputViewColour);
    views_->addWidget(panel1_);
    auto* column = new QVBoxLayout(panel1_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* panel4 = new QWidget(panel1_);
    panel4->setFixedHeight(37);
    auto* panel4Column = new QVBoxLayout(panel4);
    panel4Column->setContentsMargins(0, 0, 0, 0);
    panel4Column->setSpacing(0);
    fmAccountTab1_ = new TfmAccountTab(panel4);
    auto* label7 = new QFrame(panel4);
    label7->setFixedHeight(1);
    SetBackgroundColour(label7, kLineColour);
    panel4Column->addWidget(fmAccountTab1_);
    panel4Column->addWidget(label7);
    column->addWidget(panel4);

    auto* panel6 = new QWidget(panel1_);
    SetBackgroundColour(panel6, Qt::white);
    column->addWidget(panel6, 1);

    panel7_ = MakeField(panel6, 25);
    image1_ = MakeSkinImage(panel7_, "IDP_PNG_IMAGUSER", QSize(20, 36));
    panel8_ = new QWidget(panel7_);
    auto* pickerRow = new QHBoxLayout(panel8_);
    pickerRow->setContentsMargins(0, 0, 0, 0);
    pickerRow->setSpacing(2);
    label3_ = new QLabel(QStringLiteral("+86"), panel8_);
    label3_->setFont(boxlook::YaHei(14));
    imagexiala_ = new TImageButton({QStringLiteral("IDP_PNG_XIALA"), QStringLiteral("IDP_PNG_XIALA"),
                                    QStringLiteral("IDP_PNG_XIALADOWN"), QString(), 0},
                                   panel8_);
    imagexiala_->setFixedSize(20, 36);
    connect(imagexiala_, &QAbstractButton::clicked, this, &TfmLogin::ImagexialaClick);
    pickerRow->addWidget(label3_);
    pickerRow->addWidget(imagexiala_);
    edtloginname_ = MakeEdit(panel7_);
    FieldRow(panel7_)->addWidget(image1_);
    FieldRow(panel7_)->addWidget(panel8_);
    FieldRow(panel7_)->addWidget(edtloginname_, 1);
    historyArrow_ = new QToolButton(panel7_);
    historyArrow_->setAutoRaise(true);
    historyArrow_->setFocusPolicy(Qt::TabFocus);
    historyArrow_->setCursor(Qt::PointingHandCursor);
    historyArrow_->setIcon(SkinPixmap(QStringLiteral("IDP_PNG_XIALA")));
    historyArrow_->setFixedSize(20, 36);
    historyArrow_->setIconSize(QSize(20, 36));
    historyArrow_->hide();
    FieldRow(panel7_)->addWidget(historyArrow_);
    connect(historyArrow_, &QToolButton::clicked, this, [this] {
        if (panelhistory_->isVisible())
            panelhistory_->hide();
        else
            ShowAccountList();
    });
    connect(edtloginname_, &QLineEdit::textEdited, this, [this] { ShowAccountList(); });

    panel5_ = MakeField(panel6, 88);
    image2_ = new QLabel(panel5_);
    image2_->setFixedSize(20, 36);
    edtpassword_ = MakeEdit(panel5_);
    edtpassword_->setEchoMode(QLineEdit::Password);
    FieldRow(panel5_)->addWidget(image2_);
    FieldRow(panel5_)->addWidget(edtpassword_, 1);

    checkBoxSetPwd_ = new QCheckBox(panel6);
    checkBoxSetPwd_->setChecked(true);
    checkBoxSetPwd_->move(kLoginFieldLeft, 145);

    panel3_ = new QWidget(panel6);
    panel3_->setGeometry(kLoginFieldLeft, 177, kFieldWidth, kFieldHeight);
    imagebtnsubmit_ = new TImageButton(
        {QStringLiteral("IDP_PNG_IMGBTN_USUALBTNDOWN"), QStringLiteral("IDP_PNG_IMGBTN_USUALBTN"),
         QStringLiteral("IDP_PNG_IMGBTN_USUALBTNON"), QStringLiteral("IDP_PNG_IMGBTN_USUALBTNDOWN"), 0},
        panel3_);
    imagebtnsubmit_->setGeometry(panel3_->rect());
    imagebtnsubmit_->SetScaled(true);
    imagebtnsubmit_->setFont(boxlook::YaHei(17));
    SetTextColour(imagebtnsubmit_, Qt::white);
    connect(imagebtnsubmit_, &QAbstractButton::clicked, this, &TfmLogin::LabelbtnsubmitClick);

    auto* panel10 = new QWidget(panel6);
    panel10->setGeometry(kLoginFieldLeft, 230, kFieldWidth, 24);
    auto* linkRow = new QHBoxLayout(panel10);
    linkRow->setContentsMargins(0, 0, 0, 0);
    linkRow->setSpacing(8);
    passLink_ = new TLinkLabel(panel10);
    linkSeparator_ = new QLabel(QStringLiteral("|"), panel10);
    registerLink_ = new TLinkLabel(panel10);
    for (TLinkLabel* link : {passLink_, registerLink_})
        SetTextColour(link, kFocusColour);
    connect(passLink_, &QAbstractButton::clicked, this, &TfmLogin::Label1Click);
    connect(registerLink_, &QAbstractButton::clicked, this, &TfmLogin::Label2Click);
    linkSeparator_->hide();
    registerLink_->hide();
    linkRow->addWidget(passLink_);
    linkRow->addWidget(linkSeparator_);
    linkRow->addWidget(registerLink_);
    linkRow->addStretch();

    for (QWidget* w : {static_cast<QWidget*>(edtloginname_), static_cast<QWidget*>(edtpassword_),
                       static_cast<QWidget*>(checkBoxSetPwd_)})
        w->installEventFilter(this);
    connect(edtloginname_, &QLineEdit::textChanged, edtpassword_, &QLineEdit::clear);
}

void TfmLogin::BuildProgressView()
{
    panel2_ = new QWidget(views_);
    SetBackgroundColour(panel2_, Qt::white);
    views_->addWidget(panel2_);
    image5_ = new QLabel(panel2_);
    image5_->setGeometry(139, 61, 92, 92);
    image5_->setAlignment(Qt::AlignCenter);
    LoadPngResource(image5_, QStringLiteral("IDP_PNG_ICON_LOGO_LOGIN"));
    label4_ = new QLabel(panel2_);
    label4_->setGeometry(0, 165, 370, 30);
    label4_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label4_->setFont(boxlook::YaHei(14));
    label5_ = new QLabel(panel2_);
    label5_->setGeometry(27, 214, 320, 38);
    label5_->setAlignment(Qt::AlignCenter);
    label5_->setFont(boxlook::YaHei(17));
    SetBackgroundColour(label5_, kProgressColour);
    label5_->setAutoFillBackground(true);
    SetTextColour(label5_, Qt::white);
}

void TfmLogin::LoadTexts()
{
    imagebtnsubmit_->SetCaption(LoadResText(316));
    passLink_->SetCaption(LoadResText(317));
    registerLink_->SetCaption(LoadResText(318));
    checkBoxSetPwd_->setText(LoadResText(319));
    checkBoxSetPwd_->adjustSize();
    label5_->setText(LoadResText(320));
    SetAccountHint(LoadResText(121));
    imagexiala_->setToolTip(LoadResText(711));
    edtpassword_->setPlaceholderText(LoadResText(460));
    edtpassword_->setToolTip(LoadResText(460));
    edtpassword_->setAccessibleName(LoadResText(460));
    historyArrow_->setToolTip(LoadResText(kRememberedAccountsText));
    historyArrow_->setAccessibleName(LoadResText(kRememberedAccountsText));
}

void TfmLogin::SetAccountHint(const QString& hint)
{
    edtloginname_->setPlaceholderText(hint);
    edtloginname_->setToolTip(hint);
    // The hint goes when the user types: a screen reader keeps hearing what the field is for.
    edtloginname_->setAccessibleName(hint);
}

void TfmLogin::ShowMobileHint()
{
    SetAccountHint(LoadResText(GetAreaCodeMode(intlCode_, headCode_) != 0 ? 709 : 712));
}

void TfmLogin::OnAccountKindChanged(int kind)
{
    panelhistory_->hide();
    kind_ = kind;
    panel8_->setVisible(kind == 0);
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
    LoadPngResource(image1_, QString::fromLatin1(icon));
}

void TfmLogin::ImagexialaClick()
{
    TfrmIntlCountry dialog(window());
    if (dialog.exec() != 1)
        return;
    intlCode_ = dialog.GetIntlCode();
    headCode_ = dialog.GetHeadCode();
    label3_->setText(QStringLiteral("+") + intlCode_);
    ShowMobileHint();
}

// Only what a button cannot do is left here: the fields' keys (Enter logs in, Down opens the
// remembered accounts and goes into them, Escape closes them) and the frame colour of the
// focused field.
bool TfmLogin::eventFilter(QObject* obj, QEvent* e)
{
    if (obj == edtloginname_ || obj == edtpassword_ || obj == checkBoxSetPwd_) {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                LabelbtnsubmitClick();
                return true;
            }
            if (obj == edtloginname_ && key == Qt::Key_Down) {
                if (panelhistory_->isVisible() && !AccountRows().isEmpty())
                    AccountRows().first()->setFocus(Qt::TabFocusReason);
                else
                    ShowAccountList();
                return true;
            }
            if (obj == edtloginname_ && key == Qt::Key_Escape && panelhistory_->isVisible()) {
                panelhistory_->hide();
                return true;
            }
        }
        if (obj != checkBoxSetPwd_ && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)) {
            const bool in = e->type() == QEvent::FocusIn;
            // Down from the account edit goes into the open list, which stays open.
            if (!in && obj == edtloginname_ && !panelhistory_->isAncestorOf(QApplication::focusWidget()))
                panelhistory_->hide();
            SetBackgroundColour(obj == edtloginname_ ? panel7_ : panel5_, in ? kFocusColour : kNoFocusColour);
        }
    }
    return TfmBaseP::eventFilter(obj, e);
}

void TfmLogin::Label1Click()
{
    PostResultToHost(winmsg::loginwnd::kResultRecovery);
}

void TfmLogin::Label2Click()
{
    PostResultToHost(winmsg::loginwnd::kResultRegistration);
}

void TfmLogin::LabelbtnsubmitClick()
{
    if (!timer2_->isActive())
        timer2_->start();
    QString account = edtloginname_->text().trimmed();
    edtloginname_->setText(account);
    QWidget* owner = window();
    if (kind_ == 2) {
        if (!LooksLikeEmail(account)) {
            ShowInfoBox(owner, QString(), LoadResText(715), 0);
            edtloginname_->setFocus();
            return;
        }
    } else if (kind_ == 1) {
        if (!IsValidUserName(account)) {
            ShowInfoBox(owner, LoadResText(586), LoadResText(359), 0);
            return;
        }
    } else {
        const QString normalised = NormalizeIntlMobile(intlCode_, headCode_, account);
        if (normalised.isEmpty()) {
            ShowInfoBox(owner, QString(), LoadResText(717), 0);
            return;
        }
        account = normalised;
    }
    const QString password = edtpassword_->text().trimmed();
    edtpassword_->setText(password);
    if (password.isEmpty()) {
        ShowInfoBox(owner, QString(), LoadResText(460), 0);
        edtpassword_->setFocus();
        return;
    }
    loginAccount_ = account;
    label4_->setText(FormatAccountText(account));
    views_->setCurrentWidget(panel2_);
    thread_ = std::make_shared<TLoginThread>(Id(), account, password);
    thread_->Resume();
}

void TfmLogin::Dispatch(WinMsgEvent& msg)
{
    if (msg.msg == winmsg::loginframe::WM_LOGIN_RESULT)
        OnLoginResult(msg);
    else
        TfmBaseP::Dispatch(msg);
}

void TfmLogin::OnLoginResult(WinMsgEvent& msg)
{
    views_->setCurrentWidget(panel1_);
    const std::unique_ptr<tagLoginParam> reply = msg.payload.Take<std::unique_ptr<tagLoginParam>>();
    int code = int(msg.lParam);
    // A success without its record cannot be installed: it is a reply without content.
    if (code >= 0 && !reply)
        code = kResultNoCode;
    QWidget* owner = window();
    if (code < 0) {
        if (code == -905) {
            if (reply)
                ShowInfoBox(owner, QString(), LoadResText(reply->tries != 0 ? 496 : 495), 0);
        } else if (code == winmsg::loginwnd::kResultMustUpdate) {
            PostResultToHost(code);
        } else {
            ShowInfoBox(owner, QString(), ErrorCodeText(code), 0);
        }
        return;
    }
    InstallLoggedInAccount(loginAccount_, edtpassword_->text().trimmed(), *reply);
    SaveRememberedAccount();
    g_CompanyCount = reply->companycount;
    PostWinMessage(MainWindowId(), winmsg::mainwnd::WM_MAIN_COMPANYCOUNT, 0, reply->companycount);
    PostResultToHost(code);
}

void TfmLogin::Timer1Timer()
{
    timer1_->stop();
    if (preset_ != LoginPreset::RememberedAccounts)
        return;
    try {
        LoadRememberedAccounts();
    } catch (const std::exception& ex) {
        WriteLog(QStringLiteral("remembered accounts not loaded: %1").arg(QString::fromLocal8Bit(ex.what())));
    }
    // The window opened on the account field while it was empty; now filled, the password is
    // what is left to type.
    QWidget* const focus = window()->focusWidget();
    if ((!focus || focus == edtloginname_) && !edtloginname_->text().isEmpty() && edtpassword_->text().isEmpty()
        && edtpassword_->isVisibleTo(window()))
        edtpassword_->setFocus(Qt::OtherFocusReason);
}

void TfmLogin::Timer2Timer()
{
    switch (g_loginDotsStep) {
    case 0: label5_->setText(g_loggingInText + QStringLiteral(".")); break;
    case 1: label5_->setText(g_loggingInText + QStringLiteral(". . ")); break;
    case 2: label5_->setText(g_loggingInText + QStringLiteral(". . .")); break;
    default: break;
    }
    if (++g_loginDotsStep == 4) {
        g_loginDotsStep = 0;
        label5_->setText(g_loggingInText);
    }
}
