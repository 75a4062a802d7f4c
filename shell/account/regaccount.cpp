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
#include "work/facades/accountcard.h"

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
    BuildMobilePanel();
    BuildNamePanel();
    LoadTexts();
    panel1_->hide();
    panel7_->show();
}

void TfmRegAccount::BuildMobilePanel()
{
    panel7_ = new QWidget(this);
    panel9_ = new QWidget(panel7_);
    FillWith(panel7_);
    FillWith(panel9_, panel7_);
    label11_ = MakeFrameLabel(panel9_, QString(), 14, kSmsText);
    label11_->move(40, 14);
    panel5_ = new QWidget(panel9_);
    panel5_->setGeometry(40, 42, 500, 150);
    richEditURL1_ = new TRichEditURL(panel5_);
    richEditURL1_->setGeometry(panel5_->rect());
    richEditURL1_->setFrameShape(QFrame::NoFrame);
    connect(richEditURL1_, &TRichEditURL::OnURLClick, this, [this] { RichEditURL1URLClick(); });
    label5_ = MakeFrameLabel(panel9_, QString(), 14, kSmsText);
    label5_->move(40, 210);
    // The second way's picture: the code of the service's site, which offers the phone app.
    image2_ = new QLabel(panel9_);
    image2_->setGeometry(40, 236, kRegQrSide, kRegQrSide);

    panel8_ = new QWidget(panel7_);
    FillWith(panel8_, panel7_);
    groupBox1_ = new TNewPasswordBox(panel8_, buttonNames_, 352, 353);
    connect(groupBox1_->Button(), &QAbstractButton::clicked, this, &TfmRegAccount::LabelbtnokClick);
    SetStepButton(groupBox1_, groupBox1_->Button());
}

void TfmRegAccount::BuildNamePanel()
{
    panel1_ = new QWidget(this);
    FillWith(panel1_);
    label1_ = MakeFrameLabel(panel1_, QString(), 14, kSmsText);
    label2_ = MakeFrameLabel(panel1_, QString(), 14, kSmsText);
    label3_ = MakeFrameLabel(panel1_, QString(), 14, kSmsText);
    edit1_ = new TBgEdit(panel1_, QPoint(kRegAccountEditLeft, 16));
    edtPassword_ = new TBgEdit(panel1_, QPoint(kRegAccountEditLeft, 66));
    edtconPassword_ = new TBgEdit(panel1_, QPoint(kRegAccountEditLeft, 116));
    for (TBgEdit* e : {edtPassword_, edtconPassword_})
        e->setEchoMode(QLineEdit::Password);
    label8_ = MakeFrameLink(panel1_, 14, TLinkTabs::kSelected);
    connect(label8_, &QAbstractButton::clicked, this, &TfmRegAccount::Label8Click);
    // The image-code row: the service never asks this client for an image code, so the row
    // stays hidden and its empty text is what the request carries.
    image1_ = new QLabel(panel1_);
    // The captions name their fields to a screen reader.
    label1_->setBuddy(edit1_);
    label2_->setBuddy(edtPassword_);
    label3_->setBuddy(edtconPassword_);
    edtimage_ = new TBgEdit(panel1_, QPoint(kRegAccountEditLeft, 166));
    image1_->hide();
    edtimage_->SetShown(false);
    label7_ = MakeFrameLabel(panel1_, QString(), 13, kSmsText);
    labelXieYi_ = MakeFrameLink(panel1_, 13, TLinkTabs::kSelected);
    connect(labelXieYi_, &QAbstractButton::clicked, this, &TfmRegAccount::LabelXieYiClick);
    imagebtnsubmit_ = MakeStepButton(panel1_, QRect(kRegAccountEditLeft, 206, 260, 40), buttonNames_);
    connect(imagebtnsubmit_, &QAbstractButton::clicked, this, &TfmRegAccount::LabelbtnsubmitClick);
    SetStepButton(panel1_, imagebtnsubmit_);
    // Reading order: the availability check sits right of the name, the agreement above the button.
    setTabOrder(edit1_, label8_);
    setTabOrder(label8_, edtPassword_);
    setTabOrder(edtPassword_, edtconPassword_);
    setTabOrder(edtconPassword_, labelXieYi_);
    setTabOrder(labelXieYi_, imagebtnsubmit_);
}

void TfmRegAccount::LoadTexts()
{
    edit1_->SetHints(LoadResText(358));
    label1_->setText(LoadResText(351));
    label2_->setText(LoadResText(352));
    label3_->setText(LoadResText(353));
    label8_->SetCaption(LoadResText(354));
    labelXieYi_->SetCaption(LoadResText(356));
    label7_->setText(LoadResText(355));
    imagebtnsubmit_->SetCaption(LoadResText(357));
    label11_->setText(LoadResText(341));
    label5_->setText(LoadResText(344));
    // The step text takes the focus for its link; a screen reader hears the way it explains.
    richEditURL1_->setAccessibleName(label11_->text());
    for (QWidget* l : std::initializer_list<QWidget*>{label11_, label5_, label8_, label7_, labelXieYi_})
        l->adjustSize();
    PlaceCaption(label1_, edit1_->Image()->y());
    PlaceCaption(label2_, edtPassword_->Image()->y());
    PlaceCaption(label3_, edtconPassword_->Image()->y());
    label8_->move(kRegAccountEditLeft + 270, edit1_->Image()->y() + (36 - label8_->height()) / 2);
    label7_->move(kRegAccountEditLeft, 180);
    // The link's text sits inside the room it keeps for its focus frame.
    labelXieYi_->move(label7_->x() + label7_->width() + 2,
                      label7_->y() + (label7_->height() - labelXieYi_->height()) / 2);
}

void TfmRegAccount::ResetView()
{
    Labellink1Click(0);
    for (TBgEdit* e : {edit1_, edtPassword_, edtconPassword_, EditPwd(), EditPwdConfirm()})
        e->ShowUnfocused();
}

QString TfmRegAccount::GetAccountText() const
{
    return edit1_->text().trimmed();
}

QString TfmRegAccount::GetPasswordText() const
{
    return edtPassword_->text().trimmed();
}

void TfmRegAccount::ShowTab(int tab)
{
    switch (tab) {
    case 0:
        panel1_->hide();
        panel7_->show();
        label5_->show();
        // The site's address may have come with the service's configuration meanwhile.
        image2_->setPixmap(QPixmap::fromImage(ServiceQrPicture(kRegQrSide)));
        panel9_->show();
        panel8_->hide();
        RequestSmsCode();
        break;
    case 1:
    case 2:
        panel1_->show();
        panel7_->hide();
        edit1_->clear();
        edtPassword_->clear();
        edtconPassword_->clear();
        label1_->setText(LoadResText(tab == 1 ? 351 : 667));
        PlaceCaption(label1_, edit1_->Image()->y());
        label8_->setVisible(tab == 1);
        edit1_->SetHints(tab == 1 ? LoadResText(358) : QString());
        kind_ = tab == 1 ? 0 : 1;
        break;
    default: break;
    }
}

void TfmRegAccount::RequestSmsCode()
{
    tagRegisterParam p;
    p.type = 2;
    int code = kResultRequestFailed;
    QPointer<TfmRegAccount> self(this);
    RunBehindWait(window(), LoadResText(109), [&p, &code] { code = CtrlRegister(p); });
    if (!self)
        return;
    authCode_.clear();
    richEditURL1_->clear();
    // Without a code the panel would stay empty: it says why instead; choosing the tab again
    // asks again.
    if (code != 0) {
        AppendRichTextStyled(richEditURL1_, ErrorCodeText(code), kRegAccountFace, 10, kSmsText, false);
        return;
    }
    authCode_ = p.authcode;
    WriteSmsInstruction(LoadResText(342), authCode_, p.sendmobile);
    AppendRichTextStyled(richEditURL1_, QStringLiteral("\r\n"), kRegAccountFace, 10, kSmsText, false);
    AppendRichLink(richEditURL1_, LoadResText(343), kRegAccountFace, 10);
    AppendRichTextStyled(richEditURL1_, QStringLiteral("\r\n"), kRegAccountFace, 8, kSmsText, false);
}

void TfmRegAccount::WriteSmsInstruction(const QString& format, const QString& code, const QString& gateway)
{
    const QStringList pieces = FormatPieces(format, 3);
    const QStringList groups = SmsCodeGroups(code);
    AppendRichTextStyled(richEditURL1_, pieces[0], kRegAccountFace, 10, kSmsText, false);
    AppendRichTextStyled(richEditURL1_, groups[0], kRegAccountFace, 10, kSmsBlue, false);
    AppendRichTextStyled(richEditURL1_, groups[1], kRegAccountFace, 10, kSmsRed, false);
    AppendRichTextStyled(richEditURL1_, groups[2], kRegAccountFace, 10, kSmsBlue, false);
    AppendRichTextStyled(richEditURL1_, pieces[1], kRegAccountFace, 10, kSmsText, false);
    AppendGatewayRuns(richEditURL1_, gateway, kRegAccountFace, 10);
    AppendRichTextStyled(richEditURL1_, pieces[2], kRegAccountFace, 10, kSmsText, false);
}

void TfmRegAccount::RichEditURL1URLClick()
{
    const QString authcode = authCode_;
    int code = kResultRequestFailed;
    QPointer<TfmRegAccount> self(this);
    RunBehindWait(window(), LoadResText(109), [&] { code = CtrlGetMobileok(QString(), 0, authcode); });
    if (!self)
        return;
    if (code == kResultRequestFailed) {
        Box(LoadResText(589));
    } else if (code != 0) {
        Box(ErrorCodeText(code));
        if (self && code == -302)
            Labellink1Click(0);
    } else {
        panel9_->hide();
        panel8_->show();
    }
}

void TfmRegAccount::LabelbtnokClick()
{
    const QString password = groupBox1_->Checked([this](const QString& text) { Box(text); });
    if (password.isEmpty())
        return;
    bool done = false;
    int code = kResultRequestFailed;
    QPointer<TfmRegAccount> self(this);
    RunBehindWait(
        window(), LoadResText(110), [&] { done = CtrlAuthcodemodipass(QString(), password); }, &code);
    if (!self)
        return;
    if (!done) {
        Box(ErrorCodeText(code));
        ReloginIfSessionExpired(code);
        return;
    }
    edit1_->clear();
    edtPassword_->clear();
    Box(LoadResText(146));
    Raise();
}

void TfmRegAccount::Label8Click()
{
    const QString name = edit1_->text().trimmed();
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

void TfmRegAccount::LabelbtnsubmitClick()
{
    edit1_->setText(edit1_->text().trimmed());
    const QString account = edit1_->text();
    if (kind_ == 1 && !LooksLikeEmail(account)) {
        Box(LoadResText(582));
        edit1_->setFocus();
        return;
    }
    if (kind_ == 0 && !IsValidUserName(account)) {
        Box(LoadResText(359), LoadResText(586));
        edit1_->setFocus();
        return;
    }
    edtPassword_->setText(edtPassword_->text().trimmed());
    edtconPassword_->setText(edtconPassword_->text().trimmed());
    if (edtPassword_->text().size() < 6) {
        Box(LoadResText(579));
        edtPassword_->setFocus();
        return;
    }
    if (edtPassword_->text() != edtconPassword_->text()) {
        Box(LoadResText(593));
        edtPassword_->setFocus();
        return;
    }
    tagRegisterParam p;
    p.username = account;
    p.password = edtPassword_->text();
    p.imagecode = edtimage_->text();
    p.branchcode = 0;
    p.type = kind_;
    int code = kResultRequestFailed;
    QPointer<TfmRegAccount> self(this);
    RunBehindWait(window(), LoadResText(110), [&] { code = CtrlRegister(p); });
    if (!self)
        return;
    if (code < 0) {
        Box(ErrorCodeText(code));
        return;
    }
    if (p.type == 0) {
        Box(LoadResText(664));
    } else {
        Box(LoadResText(665));
        OpenWebMailFor(account);
    }
    if (!self)
        return;
    edtPassword_->clear();
    edtconPassword_->clear();
    Raise();
}

void TfmRegAccount::LabelXieYiClick()
{
    const QUrl page = QUrl(ServiceWebAddress()).resolved(QUrl(LoadResText(445)));
    OpenLinkOrSay(window(), page.toString());
}

void TfmRegAccount::Raise()
{
    if (OnRegistered)
        OnRegistered(this, 1);
}
