/*
 * Runs registration on two panels: a mobile panel with an SMS step and then a password step, and a
 * name panel shared by the user-name and e-mail tabs. ShowTab picks the panel, sets kind_ for the
 * name panel, and on tab 0 requests a code, which is kept in authCode_ and written into the
 * instruction text. The link in that text leads to SmsSentClick, and its success uncovers the
 * password step. Both ways finish in Raise. Server calls run behind a wait box during which the
 * frame may be destroyed, so a QPointer is checked before members are used again.
 */
#include "shell/account/regaccount.h"

#include "core/base/globals.h"
#include "core/base/textutil.h"
#include "core/net/serviceaddress.h"
#include "core/text/infobox.h"
#include "core/text/relogin.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "shell/account/accountparts.h"
#include "shell/account/smsinstruction.h"
#include "shell/controls/linklabel.h"
#include "shell/links/openorsay.h"
#include "shell/links/serviceqrcode.h"
#include "shell/richtext/richediturl.h"
#include "shell/richtext/richtext.h"
#include "shell/waitbox/waitcall.h"
#include "work/facades/account.h"

#include <QPointer>
#include <QUrl>

namespace {

const QString kRegAccountFace = QStringLiteral("微软雅黑");
constexpr int kRegAccountEditLeft = 150;
constexpr int kRegQrSide = 100;

}  // namespace

TfmRegAccount::TfmRegAccount(QWidget* owner)
    : TfmAccountFrame(owner, {LoadResText(338), LoadResText(339), LoadResText(340)}),
      buttonNames_{QStringLiteral("IDP_PNG_IMGBTN_USUALBTNDOWN"), QStringLiteral("IDP_PNG_IMGBTN_USUALBTN"),
                   QStringLiteral("IDP_PNG_IMGBTN_USUALBTNON"), QStringLiteral("IDP_PNG_IMGBTN_USUALBTNDOWN"), 0}
{
    // Both panels must exist before LoadTexts, which writes into the widgets of each. The
    // constructor only shows the mobile panel; the code is requested by ShowTab, so a new frame
    // has an empty instruction text until tab 0 is selected.
    BuildMobilePanel();
    BuildNamePanel();
    LoadTexts();
    namePanel_->hide();
    mobilePanel_->show();
}

void TfmRegAccount::BuildMobilePanel()
{
    mobilePanel_ = new QWidget(this);
    smsWaysPanel_ = new QWidget(mobilePanel_);
    FillWith(mobilePanel_);
    // The SMS ways and the password step are both fitted to the mobile panel and occupy the same
    // area, so just one of them may be shown at a time. ShowTab and SmsSentClick switch between
    // them.
    FillWith(smsWaysPanel_, mobilePanel_);
    smsWayLabel_ = MakeFrameLabel(smsWaysPanel_, QString(), 14, kSmsText);
    smsWayLabel_->move(40, 14);
    smsTextHolder_ = new QWidget(smsWaysPanel_);
    smsTextHolder_->setGeometry(40, 42, 500, 150);
    smsInstruction_ = new TRichEditURL(smsTextHolder_);
    smsInstruction_->setGeometry(smsTextHolder_->rect());
    smsInstruction_->setFrameShape(QFrame::NoFrame);
    // The address of the clicked link is ignored: whichever link is clicked in this text means
    // that the SMS has been sent.
    connect(smsInstruction_, &TRichEditURL::OnURLClick, this, [this] { SmsSentClick(); });
    appWayLabel_ = MakeFrameLabel(smsWaysPanel_, QString(), 14, kSmsText);
    appWayLabel_->move(40, 210);
    // The second way's picture: the code of the service's site, which offers the phone app.
    siteQrImage_ = new QLabel(smsWaysPanel_);
    siteQrImage_->setGeometry(40, 236, kRegQrSide, kRegQrSide);

    mobilePasswordPanel_ = new QWidget(mobilePanel_);
    FillWith(mobilePasswordPanel_, mobilePanel_);
    newPasswordBox_ = new TNewPasswordBox(mobilePasswordPanel_, buttonNames_, 352, 353);
    connect(newPasswordBox_->Button(), &QAbstractButton::clicked, this, &TfmRegAccount::SetPasswordClick);
    SetStepButton(newPasswordBox_, newPasswordBox_->Button());
}

// One set of edits serves tabs 1 and 2. What differs between them, namely the caption, the hint
// and the availability link, is switched in ShowTab.
void TfmRegAccount::BuildNamePanel()
{
    namePanel_ = new QWidget(this);
    FillWith(namePanel_);
    accountCaption_ = MakeFrameLabel(namePanel_, QString(), 14, kSmsText);
    passwordCaption_ = MakeFrameLabel(namePanel_, QString(), 14, kSmsText);
    confirmCaption_ = MakeFrameLabel(namePanel_, QString(), 14, kSmsText);
    accountEdit_ = new TBgEdit(namePanel_, QPoint(kRegAccountEditLeft, 16));
    passwordEdit_ = new TBgEdit(namePanel_, QPoint(kRegAccountEditLeft, 66));
    confirmPasswordEdit_ = new TBgEdit(namePanel_, QPoint(kRegAccountEditLeft, 116));
    for (TBgEdit* e : {passwordEdit_, confirmPasswordEdit_})
        e->setEchoMode(QLineEdit::Password);
    checkNameLink_ = MakeFrameLink(namePanel_, 14, TLinkTabs::kSelected);
    connect(checkNameLink_, &QAbstractButton::clicked, this, &TfmRegAccount::CheckNameClick);
    // The image-code row: the service never asks this client for an image code, so the row
    // stays hidden and its empty text is what the request carries.
    imageCodePicture_ = new QLabel(namePanel_);
    // The captions name their fields to a screen reader.
    accountCaption_->setBuddy(accountEdit_);
    passwordCaption_->setBuddy(passwordEdit_);
    confirmCaption_->setBuddy(confirmPasswordEdit_);
    imageCodeEdit_ = new TBgEdit(namePanel_, QPoint(kRegAccountEditLeft, 166));
    imageCodePicture_->hide();
    imageCodeEdit_->SetShown(false);
    agreementLabel_ = MakeFrameLabel(namePanel_, QString(), 13, kSmsText);
    agreementLink_ = MakeFrameLink(namePanel_, 13, TLinkTabs::kSelected);
    connect(agreementLink_, &QAbstractButton::clicked, this, &TfmRegAccount::AgreementClick);
    submitButton_ = MakeStepButton(namePanel_, QRect(kRegAccountEditLeft, 206, 260, 40), buttonNames_);
    connect(submitButton_, &QAbstractButton::clicked, this, &TfmRegAccount::RegisterClick);
    SetStepButton(namePanel_, submitButton_);
    // Reading order: the availability check sits right of the name, the agreement above the button.
    setTabOrder(accountEdit_, checkNameLink_);
    setTabOrder(checkNameLink_, passwordEdit_);
    setTabOrder(passwordEdit_, confirmPasswordEdit_);
    setTabOrder(confirmPasswordEdit_, agreementLink_);
    setTabOrder(agreementLink_, submitButton_);
}

void TfmRegAccount::LoadTexts()
{
    accountEdit_->SetHints(LoadResText(358));
    accountCaption_->setText(LoadResText(351));
    passwordCaption_->setText(LoadResText(352));
    confirmCaption_->setText(LoadResText(353));
    checkNameLink_->SetCaption(LoadResText(354));
    agreementLink_->SetCaption(LoadResText(356));
    agreementLabel_->setText(LoadResText(355));
    submitButton_->SetCaption(LoadResText(357));
    smsWayLabel_->setText(LoadResText(341));
    appWayLabel_->setText(LoadResText(344));
    // The step text takes the focus for its link; a screen reader hears the way it explains.
    smsInstruction_->setAccessibleName(smsWayLabel_->text());
    // The sizes must follow the new texts before anything is placed, because the moves below read
    // the widths and heights of these widgets.
    for (QWidget* l :
         std::initializer_list<QWidget*>{smsWayLabel_, appWayLabel_, checkNameLink_, agreementLabel_, agreementLink_})
        l->adjustSize();
    PlaceCaption(accountCaption_, accountEdit_->Image()->y());
    PlaceCaption(passwordCaption_, passwordEdit_->Image()->y());
    PlaceCaption(confirmCaption_, confirmPasswordEdit_->Image()->y());
    // Centres the link on a height of 36 beside the account edit: a link 20 high starts (36 - 20)
    // / 2 = 8 below the top of the edit's picture.
    checkNameLink_->move(kRegAccountEditLeft + 270, accountEdit_->Image()->y() + (36 - checkNameLink_->height()) / 2);
    // This line uses the room of the hidden image-code row, which starts at 166; showing that row
    // would make the two overlap.
    agreementLabel_->move(kRegAccountEditLeft, 180);
    // The link's text sits inside the room it keeps for its focus frame.
    agreementLink_->move(agreementLabel_->x() + agreementLabel_->width() + 2,
                         agreementLabel_->y() + (agreementLabel_->height() - agreementLink_->height()) / 2);
}

void TfmRegAccount::ResetView()
{
    SelectTab(0);
    for (TBgEdit* e : {accountEdit_, passwordEdit_, confirmPasswordEdit_, NewPasswordEdit(), ConfirmNewPasswordEdit()})
        e->ShowUnfocused();
}

// After a registration by name or e-mail the account is still there when OnRegistered is raised.
// After one by mobile it is empty, because SetPasswordClick clears it first.
QString TfmRegAccount::GetAccountText() const
{
    return accountEdit_->text().trimmed();
}

// Empty by the time OnRegistered is raised, since both ways of registering clear the password edit
// beforehand.
QString TfmRegAccount::GetPasswordText() const
{
    return passwordEdit_->text().trimmed();
}

void TfmRegAccount::ShowTab(int tab)
{
    switch (tab) {
    case 0:
        namePanel_->hide();
        mobilePanel_->show();
        appWayLabel_->show();
        // The site's address may have come with the service's configuration meanwhile.
        siteQrImage_->setPixmap(QPixmap::fromImage(ServiceQrPicture(kRegQrSide)));
        smsWaysPanel_->show();
        mobilePasswordPanel_->hide();
        // Comes last because it waits for the server and the frame may be gone when it returns;
        // the panel is completely arranged by then and no member is touched afterwards.
        RequestSmsCode();
        break;
    case 1:
    case 2:
        namePanel_->show();
        mobilePanel_->hide();
        // The tabs share these edits, so a name or password typed on one must not turn up on the
        // other.
        accountEdit_->clear();
        passwordEdit_->clear();
        confirmPasswordEdit_->clear();
        accountCaption_->setText(LoadResText(tab == 1 ? 351 : 667));
        // The caption's text has just changed, so it is placed anew beside its edit.
        PlaceCaption(accountCaption_, accountEdit_->Image()->y());
        checkNameLink_->setVisible(tab == 1);
        accountEdit_->SetHints(tab == 1 ? LoadResText(358) : QString());
        // Tab 1 gives kind 0 (user name) and tab 2 gives kind 1 (e-mail). RegisterClick chooses
        // its check by this value and sends it as the request's type, so the tab number itself
        // must not be used there.
        kind_ = tab == 1 ? 0 : 1;
        break;
    default: break;
    }
}

// A mobile tab whose code request failed holds no code to lose: choosing it again asks again.
bool TfmRegAccount::RetakesChosenTab(int tab) const
{
    // The visibility test keeps the password step from being thrown away: once SmsSentClick has
    // hidden the SMS ways, choosing the tab again does not start over.
    return tab == 0 && authCode_.isEmpty() && smsWaysPanel_->isVisible();
}

void TfmRegAccount::RequestSmsCode()
{
    // The same call as a registration, but with type 2; on success it fills the code and the
    // number to send it to into this parameter.
    tagRegisterParam p;
    p.type = 2;
    int code = kResultRequestFailed;
    // Turns null if the frame is destroyed during the wait. Until it has been checked, only local
    // variables may be used.
    QPointer<TfmRegAccount> self(this);
    RunBehindWait(window(), LoadResText(109), [&p, &code] { code = CtrlRegister(p); });
    if (!self)
        return;
    // The old code is dropped before the result is looked at, so a failure leaves authCode_ empty,
    // which is what RetakesChosenTab relies on to allow another request.
    authCode_.clear();
    smsInstruction_->clear();
    // Without a code the panel would stay empty: it says why instead; choosing the tab again
    // asks again.
    if (code != 0) {
        AppendRichTextStyled(smsInstruction_, ErrorCodeText(code), kRegAccountFace, 10, kSmsText, false);
        return;
    }
    authCode_ = p.authcode;
    WriteSmsInstruction(LoadResText(342), authCode_, p.sendmobile);
    AppendRichTextStyled(smsInstruction_, QStringLiteral("\r\n"), kRegAccountFace, 10, kSmsText, false);
    AppendRichLink(smsInstruction_, LoadResText(343), kRegAccountFace, 10);
    AppendRichTextStyled(smsInstruction_, QStringLiteral("\r\n"), kRegAccountFace, 8, kSmsText, false);
}

// Writes the format's first piece, the code, the second piece, the gateway number and the third
// piece. The code is shown in three groups coloured blue, red and blue so that they can be told
// apart. Pieces and groups are indexed from 0 to 2 without a check, so both helpers have to
// deliver three entries.
void TfmRegAccount::WriteSmsInstruction(const QString& format, const QString& code, const QString& gateway)
{
    const QStringList pieces = FormatPieces(format, 3);
    const QStringList groups = SmsCodeGroups(code);
    AppendRichTextStyled(smsInstruction_, pieces[0], kRegAccountFace, 10, kSmsText, false);
    AppendRichTextStyled(smsInstruction_, groups[0], kRegAccountFace, 10, kSmsBlue, false);
    AppendRichTextStyled(smsInstruction_, groups[1], kRegAccountFace, 10, kSmsRed, false);
    AppendRichTextStyled(smsInstruction_, groups[2], kRegAccountFace, 10, kSmsBlue, false);
    AppendRichTextStyled(smsInstruction_, pieces[1], kRegAccountFace, 10, kSmsText, false);
    AppendGatewayRuns(smsInstruction_, gateway, kRegAccountFace, 10);
    AppendRichTextStyled(smsInstruction_, pieces[2], kRegAccountFace, 10, kSmsText, false);
}

void TfmRegAccount::SmsSentClick()
{
    // The call works on a copy, so it does not depend on the member while the wait lasts.
    const QString authcode = authCode_;
    int code = kResultRequestFailed;
    QPointer<TfmRegAccount> self(this);
    RunBehindWait(window(), LoadResText(109), [&] { code = CtrlGetMobileok(QString(), 0, authcode); });
    if (!self)
        return;
    // A request that failed gets its own text, other codes their error text, and 0 opens the
    // password step.
    if (code == kResultRequestFailed) {
        Box(LoadResText(589));
    } else if (code != 0) {
        Box(ErrorCodeText(code));
        // The frame is checked again because it may also have gone while the message was shown.
        // Code -302 then leads back to tab 0; other errors leave the instruction and its code in
        // place for another try.
        if (self && code == -302)
            SelectTab(0);
    } else {
        smsWaysPanel_->hide();
        mobilePasswordPanel_->show();
    }
}

void TfmRegAccount::SetPasswordClick()
{
    // An empty answer means that the box has already told the user why and set the focus, so
    // nothing more is said here.
    const QString password = newPasswordBox_->Checked([this](const QString& text) { Box(text); });
    if (password.isEmpty())
        return;
    bool done = false;
    int code = kResultRequestFailed;
    QPointer<TfmRegAccount> self(this);
    RunSubmitBehindWait(
        window(), LoadResText(110), [&] { done = CtrlAuthcodemodipass(QString(), password); }, &code);
    if (!self)
        return;
    if (!done) {
        Box(ErrorCodeText(code));
        ReloginIfSessionExpired(code);
        return;
    }
    // These edits belong to the name panel. They are emptied so that a handler of OnRegistered
    // does not read a name or password typed there earlier as the account just opened by mobile.
    accountEdit_->clear();
    passwordEdit_->clear();
    Box(LoadResText(146));
    Raise();
}

// Only informs the user: the answer is not stored, and RegisterClick neither needs nor consults
// it. A malformed name is refused without asking the server, and the edit keeps its text
// untrimmed.
void TfmRegAccount::CheckNameClick()
{
    const QString name = accountEdit_->text().trimmed();
    if (!IsValidUserName(name)) {
        Box(LoadResText(359), LoadResText(586));
        return;
    }
    bool free = false;
    int code = kResultRequestFailed;
    QPointer<TfmRegAccount> self(this);
    RunBehindWait(
        window(), LoadResText(109), [&] { free = CtrlUserNameCheck(name); }, &code);
    if (self)
        Box(free ? LoadResText(666) : ErrorCodeText(code));
}

void TfmRegAccount::RegisterClick()
{
    // The trimmed text goes back into the edit, so the user sees the name that is sent and
    // GetAccountText returns the same one later.
    accountEdit_->setText(accountEdit_->text().trimmed());
    const QString account = accountEdit_->text();
    if (kind_ == 1 && !LooksLikeEmail(account)) {
        Box(LoadResText(582));
        accountEdit_->setFocus();
        return;
    }
    if (kind_ == 0 && !IsValidUserName(account)) {
        Box(LoadResText(359), LoadResText(586));
        accountEdit_->setFocus();
        return;
    }
    passwordEdit_->setText(passwordEdit_->text().trimmed());
    confirmPasswordEdit_->setText(confirmPasswordEdit_->text().trimmed());
    // Counted after trimming, so five characters and a space are refused. The length is checked
    // before the confirmation, so a password that is both short and unconfirmed is reported as
    // short.
    if (passwordEdit_->text().size() < 6) {
        Box(LoadResText(579));
        passwordEdit_->setFocus();
        return;
    }
    if (passwordEdit_->text() != confirmPasswordEdit_->text()) {
        Box(LoadResText(593));
        passwordEdit_->setFocus();
        return;
    }
    tagRegisterParam p;
    p.username = account;
    p.password = passwordEdit_->text();
    p.imagecode = imageCodeEdit_->text();
    p.branchcode = 0;
    p.type = kind_;
    int code = kResultRequestFailed;
    QPointer<TfmRegAccount> self(this);
    RunSubmitBehindWait(window(), LoadResText(110), [&] { code = CtrlRegister(p); });
    if (!self)
        return;
    // Only negative codes are failures here, while RequestSmsCode treats everything but 0 as one.
    // The edits keep their texts, so the user can correct them and submit again.
    if (code < 0) {
        Box(ErrorCodeText(code));
        return;
    }
    // Reads the type from the request and not from kind_, which a change of tab could have altered
    // since.
    if (p.type == 0) {
        Box(LoadResText(664));
    } else {
        Box(LoadResText(665));
        OpenWebMailFor(account);
    }
    // The boxes above may also outlast the frame, so it is checked once more before the edits are
    // cleared.
    if (!self)
        return;
    passwordEdit_->clear();
    confirmPasswordEdit_->clear();
    Raise();
}

void TfmRegAccount::AgreementClick()
{
    // A relative path in text 445 is resolved against the service's address; a complete address
    // there would replace it, as QUrl::resolved does.
    const QUrl page = QUrl(ServiceWebAddress()).resolved(QUrl(LoadResText(445)));
    OpenLinkOrSay(window(), page.toString());
}

void TfmRegAccount::Raise()
{
    // The handler is optional, and calling an empty std::function would throw. Both callers raise
    // this as their last step, after clearing the edits, so the handler sees the final state.
    if (OnRegistered)
        OnRegistered(this, 1);
}
