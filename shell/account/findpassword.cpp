/*
 * Drives a password recovery page with three ways: by mobile number, by mail and through a support
 * text with a web link. ShowTab picks the way and ShowStep the step within the mobile one. There
 * NumberNextClick requests a code and writes the SMS instruction, SmsSentClick asks whether the
 * message came, and SetPasswordClick submits the new password; mobileAccount_ and authCode_ carry
 * the state between them. The mail way is a single request in SendMailClick. Service calls run
 * behind a wait box, and each handler checks that the frame still exists before it goes on.
 */
#include "shell/account/findpassword.h"

#include "core/base/globals.h"
#include "core/base/textutil.h"
#include "core/net/serviceaddress.h"
#include "core/store/intlmobilestore.h"
#include "core/text/infobox.h"
#include "core/text/relogin.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "shell/account/accountparts.h"
#include "shell/account/intlcountry.h"
#include "shell/account/smsinstruction.h"
#include "shell/controls/controlcolours.h"
#include "shell/controls/linklabel.h"
#include "shell/links/openorsay.h"
#include "shell/richtext/richediturl.h"
#include "shell/richtext/richtext.h"
#include "shell/waitbox/waitcall.h"
#include "work/facades/account.h"

#include <QPointer>

namespace {

const QString kFace = QStringLiteral("微软雅黑");
const QString kFindPasswordTahoma = QStringLiteral("Tahoma");
constexpr int kLeft = 40;

}  // namespace

TfmFindPassword::TfmFindPassword(QWidget* owner)
    : TfmAccountFrame(owner, {LoadResText(322), LoadResText(323), LoadResText(324)}),
      submitNames_{QStringLiteral("IDP_PNG_IMGBTN_USUALBTNDOWN"), QStringLiteral("IDP_PNG_IMGBTN_USUALBTN"),
                   QStringLiteral("IDP_PNG_IMGBTN_USUALBTNON"), QStringLiteral("IDP_PNG_IMGBTN_USUALBTNDOWN"), 0},
      stepNames_{QStringLiteral("IDP_PNG_IMGBTN_USUALBTNON"), QStringLiteral("IDP_PNG_IMGBTN_USUALBTN"),
                 QStringLiteral("IDP_PNG_IMGBTN_USUALBTNDOWN"), QString(), 0}
{
    // The build methods create the widgets that LoadTexts writes to, so they come first. The three
    // ways then stay hidden until ShowTab picks one.
    BuildMobileWay();
    BuildMailWay();
    BuildOtherWay();
    LoadTexts();
    for (QWidget* w : {mobileWay_, mailWay_, otherWay_})
        w->hide();
}

void TfmFindPassword::BuildOtherWay()
{
    otherWay_ = new QWidget(this);
    FillWith(otherWay_);
    supportText_ = MakeFrameLabel(otherWay_, QString(), 14, kSmsText);
    supportText_->setGeometry(kLeft, 20, 500, 60);
    supportText_->setWordWrap(true);
    supportText_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    supportText_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Where support's phone and address are published: the service's own web site.
    supportLink_ = new TLinkLabel(otherWay_);
    supportLink_->setGeometry(kLeft, 84, 500, 24);
    SetTextColour(supportLink_, kSmsBlue);
    QFont underlined = supportText_->font();
    underlined.setUnderline(true);
    supportLink_->setFont(underlined);
    // The click opens whatever text the label holds at that time; ShowTab fills it in when this
    // way is shown.
    connect(supportLink_, &QAbstractButton::clicked, this, [this] { OpenLinkOrSay(window(), supportLink_->text()); });
}

void TfmFindPassword::BuildMobileWay()
{
    mobileWay_ = new QWidget(this);
    // The three steps lie on top of one another in this widget, each filling it, so no more than
    // one of them may be visible.
    mobileSteps_ = new QWidget(mobileWay_);
    FillWith(mobileWay_);
    FillWith(mobileSteps_, mobileWay_);

    numberStep_ = new QWidget(mobileSteps_);
    FillWith(numberStep_, mobileSteps_);
    numberPrompt_ = MakeFrameLabel(numberStep_, QString(), 14, kSmsText);
    numberPrompt_->move(kLeft, 20);
    codeBox_ = new QFrame(numberStep_);
    // The box ends at 40 + 92 = 132 and the edit's picture starts at 140, which leaves a gap of 8.
    // Inside the box the label runs from 6 to 68, where the arrow button begins.
    codeBox_->setGeometry(kLeft, 56, 92, 36);
    codeBox_->setFrameShape(QFrame::Box);
    codeBox_->setStyleSheet(QStringLiteral("QFrame { border: 1px solid rgb(200,200,200); background: white; }"));
    dialCodeLabel_ = MakeFrameLabel(codeBox_, QStringLiteral("+86"), 14, kSmsText);
    dialCodeLabel_->setGeometry(6, 1, 62, 34);
    // QLabel derives from QFrame, so the box's style rule reaches the label too and would draw a
    // second border around the code.
    dialCodeLabel_->setStyleSheet(QStringLiteral("border: none;"));
    dialCodeButton_ = new TImageButton({QStringLiteral("IDP_PNG_XIALA"), QStringLiteral("IDP_PNG_XIALA"),
                                        QStringLiteral("IDP_PNG_XIALADOWN"), QString(), 0},
                                       codeBox_);
    dialCodeButton_->setGeometry(68, 3, 20, 30);
    connect(dialCodeButton_, &QAbstractButton::clicked, this, &TfmFindPassword::DialCodeClick);
    mobileEdit_ = new TBgEdit(numberStep_, QPoint(kLeft + 100, 56));
    numberNextButton_ = MakeStepButton(numberStep_, QRect(kLeft + 100, 112, 260, 40), stepNames_);
    connect(numberNextButton_, &QAbstractButton::clicked, this, &TfmFindPassword::NumberNextClick);
    SetStepButton(numberStep_, numberNextButton_);

    smsStep_ = new QWidget(mobileSteps_);
    FillWith(smsStep_, mobileSteps_);
    smsInstruction_ = new TRichEditURL(smsStep_);
    smsInstruction_->setGeometry(kLeft, 16, 500, 200);
    smsInstruction_->setFrameShape(QFrame::NoFrame);
    // The instruction takes the focus for its link; a screen reader hears the way it explains.
    smsInstruction_->setAccessibleName(LoadResText(322));
    connect(smsInstruction_, &TRichEditURL::OnURLClick, this, [this] { SmsSentClick(); });

    newPasswordStep_ = new QWidget(mobileSteps_);
    FillWith(newPasswordStep_, mobileSteps_);
    newPasswordBox_ = new TNewPasswordBox(newPasswordStep_, submitNames_, 676, 677);
    connect(newPasswordBox_->Button(), &QAbstractButton::clicked, this, &TfmFindPassword::SetPasswordClick);
    SetStepButton(newPasswordBox_, newPasswordBox_->Button());
}

void TfmFindPassword::BuildMailWay()
{
    mailWay_ = new QWidget(this);
    FillWith(mailWay_);
    mailPrompt_ = MakeFrameLabel(mailWay_, QString(), 14, kSmsText);
    mailPrompt_->move(kLeft, 20);
    mailEdit_ = new TBgEdit(mailWay_, QPoint(kLeft, 56));
    mailButton_ = MakeStepButton(mailWay_, QRect(kLeft, 112, 260, 40), stepNames_);
    connect(mailButton_, &QAbstractButton::clicked, this, &TfmFindPassword::SendMailClick);
    SetStepButton(mailWay_, mailButton_);
}

void TfmFindPassword::LoadTexts()
{
    numberPrompt_->setText(LoadResText(325));
    mobileEdit_->SetHints(LoadResText(326));
    numberNextButton_->SetCaption(LoadResText(327));
    dialCodeButton_->setToolTip(LoadResText(711));
    // Both texts are kept for NumberNextClick, which can write the instruction only once the
    // service has replied.
    smsFormat_ = LoadResText(328);
    smsLinkText_ = LoadResText(329);
    mailPrompt_->setText(LoadResText(334));
    mailEdit_->SetHints(LoadResText(335));
    // The prompts above the fields name them for a screen reader; a buddy cannot, as each
    // field sits in a frame of its own.
    mobileEdit_->setAccessibleName(numberPrompt_->text());
    mailEdit_->setAccessibleName(mailPrompt_->text());
    supportText_->setText(LoadResText(336));
    mailButton_->SetCaption(LoadResText(100));
    // The prompts were created with empty texts and were only moved into place, so they need a
    // size that fits the text they have now.
    for (QLabel* l : {numberPrompt_, mailPrompt_})
        l->adjustSize();
}

void TfmFindPassword::ResetView()
{
    SelectTab(0);
    NewPasswordEdit()->ShowUnfocused();
    ConfirmNewPasswordEdit()->ShowUnfocused();
}

void TfmFindPassword::ShowTab(int way)
{
    // An unknown way returns before anything is hidden, so the page on show stays.
    QWidget* shown = way == 0 ? mobileWay_ : way == 1 ? mailWay_ : way == 2 ? otherWay_ : nullptr;
    if (!shown)
        return;
    for (QWidget* w : {mobileWay_, mailWay_, otherWay_}) {
        if (w != shown)
            w->hide();
    }
    shown->show();
    if (way == 2) {
        // Read again at each showing, so the link follows the address that ServiceWebAddress
        // returns at that time.
        supportLink_->setText(ServiceWebAddress());
        supportLink_->setAccessibleName(supportLink_->text());
    }
    // Coming back to this way starts again at the number. mobileAccount_ and authCode_ are not
    // cleared here; the next NumberNextClick replaces them.
    if (way == 0) {
        mobileSteps_->show();
        ShowStep(numberStep_);
    }
}

void TfmFindPassword::ShowStep(QWidget* step)
{
    // The other steps are hidden before the wanted one is shown, because they cover the same area.
    for (QWidget* w : {numberStep_, newPasswordStep_, smsStep_}) {
        if (w != step)
            w->hide();
    }
    step->show();
}

void TfmFindPassword::SetIntlCountry(const QString& intlCode, const QString& headCode)
{
    intlCode_ = intlCode;
    headCode_ = headCode;
    dialCodeLabel_->setText(QStringLiteral("+") + intlCode);
    // The hint depends on both codes: a nonzero area code mode takes text 709, otherwise the usual
    // 326. The number already typed is left alone.
    mobileEdit_->SetHints(LoadResText(GetAreaCodeMode(intlCode, headCode) != 0 ? 709 : 326));
}

void TfmFindPassword::DialCodeClick()
{
    // exec() runs an event loop of its own, in which this frame may be destroyed. self is null in
    // that case and the chosen country is dropped.
    QPointer<TfmFindPassword> self(this);
    TfrmIntlCountry dialog(window());
    if (dialog.exec() == 1 && self)
        SetIntlCountry(dialog.GetIntlCode(), dialog.GetHeadCode());
}

void TfmFindPassword::NumberNextClick()
{
    mobileEdit_->setText(mobileEdit_->text().trimmed());
    const QString number = mobileEdit_->text();
    if (number.isEmpty()) {
        Box(LoadResText(325));
        return;
    }
    // The normalised form is what the later steps send as the account, while the instruction shows
    // the number as typed. A refused number leaves mobileAccount_ empty.
    mobileAccount_ = NormalizeIntlMobile(intlCode_, headCode_, number);
    if (mobileAccount_.isEmpty()) {
        Box(LoadResText(592));
        return;
    }
    // The call reads this local copy and not the member, because the frame may be destroyed while
    // the wait runs. The locals outlive the frame, so item and code can still be filled in.
    const QString account = mobileAccount_;
    std::unique_ptr<tagSendPassauthcodeParam> item;
    int code = kResultRequestFailed;
    QPointer<TfmFindPassword> self(this);
    RunBehindWait(
        window(), LoadResText(109), [&] { item = CtrlSendPassauthcode(account, 1); }, &code);
    // Members may be touched only past this check; even the message boxes below belong to the
    // frame.
    if (!self)
        return;
    // Without a reply the number step stays on show with the typed number, so the user can try
    // again.
    if (!item) {
        Box(ErrorCodeText(code));
        ReloginIfSessionExpired(code);
        return;
    }
    authCode_ = item->authcode;
    // WriteSmsInstruction clears the view first, so the link has to be appended after it. The step
    // is shown last, when its text is complete.
    WriteSmsInstruction(smsFormat_, number, authCode_, item->sendmobile);
    AppendRichTextSpaced(smsInstruction_, QStringLiteral("\r\n"), kFace, 12, Qt::black);
    AppendRichLink(smsInstruction_, smsLinkText_, kFindPasswordTahoma, 11);
    AppendRichTextSpaced(smsInstruction_, QStringLiteral("\r\n"), kFindPasswordTahoma, 8, Qt::black);
    ShowStep(smsStep_);
}

void TfmFindPassword::WriteSmsInstruction(const QString& format, const QString& number, const QString& code,
                                          const QString& gateway)
{
    smsInstruction_->clear();
    // Four pieces surround three inserted values, in the order number, code, gateway. The indexes
    // 0 to 3 are read without a check, so the list must hold at least four entries. A translated
    // format has to keep that order, as the values are placed by position.
    const QStringList pieces = FormatPieces(format, 4);
    AppendRichTextStyled(smsInstruction_, pieces[0], kFace, 12, Qt::black, false);
    AppendRichTextStyled(smsInstruction_, number, kFace, 12, kSmsBlue, false);
    AppendRichTextStyled(smsInstruction_, pieces[1], kFace, 12, Qt::black, false);
    AppendRichTextStyled(smsInstruction_, code, kFace, 12, kSmsBlue, false);
    AppendRichTextStyled(smsInstruction_, pieces[2], kFace, 12, Qt::black, false);
    AppendGatewayRuns(smsInstruction_, gateway, kFace, 12);
    AppendRichTextStyled(smsInstruction_, pieces[3], kFace, 12, Qt::black, false);
}

void TfmFindPassword::SmsSentClick()
{
    // Copied before the wait for the same reason as in NumberNextClick: the call must not reach
    // into a frame that may be gone.
    const QString account = mobileAccount_;
    const QString authcode = authCode_;
    int code = kResultRequestFailed;
    QPointer<TfmFindPassword> self(this);
    // Here the result is the return value of the call itself. The account goes along with 1, where
    // the binding dialog passes an empty account with 2.
    RunBehindWait(window(), LoadResText(109), [&] { code = CtrlGetMobileok(account, 1, authcode); });
    if (!self)
        return;
    // Any result but 0 leaves the SMS step on show, so the link can be clicked again once the
    // message has arrived. Zero alone opens the password step.
    if (code == kResultRequestFailed)
        Box(LoadResText(589));
    else if (code != 0)
        Box(ErrorCodeText(code));
    else
        ShowStep(newPasswordStep_);
}

void TfmFindPassword::SetPasswordClick()
{
    // Checked reports its objections through the callback, and an empty return ends the attempt
    // before any request is made.
    const QString password = newPasswordBox_->Checked([this](const QString& text) { Box(text); });
    if (password.isEmpty())
        return;
    const QString account = mobileAccount_;
    bool done = false;
    int code = kResultRequestFailed;
    QPointer<TfmFindPassword> self(this);
    RunSubmitBehindWait(
        window(), LoadResText(110), [&] { done = CtrlAuthcodemodipass(account, password); }, &code);
    if (!self)
        return;
    // On failure both password edits keep their text and the step stays, so the same password can
    // be submitted again.
    if (!done) {
        Box(ErrorCodeText(code));
        ReloginIfSessionExpired(code);
        return;
    }
    // Both results are stored before OnPasswordReset is raised, so its handler can read them from
    // the frame.
    ResetAccount = account;
    ResetPassword = password;
    NewPasswordEdit()->clear();
    ConfirmNewPasswordEdit()->clear();
    Box(LoadResText(146));
    // The message box also lets events run, so the frame is checked a second time before its steps
    // are touched.
    if (!self)
        return;
    // The page goes back to its first step before the host is told. The callback comes last, and
    // nothing of the frame is used after it, so a handler may close the page.
    ShowStep(numberStep_);
    if (OnPasswordReset)
        OnPasswordReset(this, 1);
}

void TfmFindPassword::SendMailClick()
{
    const QString address = mailEdit_->text();
    if (address.isEmpty()) {
        Box(LoadResText(334));
        return;
    }
    if (!LooksLikeEmail(address)) {
        Box(LoadResText(582));
        return;
    }
    // The reply object of this call is not used, so code alone decides. It starts as a failure,
    // and only a 0 stored during the wait counts as sent.
    int code = kResultRequestFailed;
    QPointer<TfmFindPassword> self(this);
    RunBehindWait(
        window(), LoadResText(110), [&] { CtrlSendPassauthcode(address, 0); }, &code);
    if (!self)
        return;
    // The address stays in the edit after a failure, ready for another try.
    if (code != 0) {
        Box(ErrorCodeText(code));
        ReloginIfSessionExpired(code);
        return;
    }
    // The edit can be emptied here because address is a copy, which OpenWebMailFor still needs
    // once the message box has closed.
    mailEdit_->clear();
    Box(LoadResText(591));
    OpenWebMailFor(address);
}
