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
#include "work/facades/accountcard.h"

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
    BuildMobileWay();
    BuildMailWay();
    BuildOtherWay();
    LoadTexts();
    for (QWidget* w : {panel5_, panel6_, panel7_})
        w->hide();
}

void TfmFindPassword::BuildOtherWay()
{
    panel7_ = new QWidget(this);
    FillWith(panel7_);
    label3_ = MakeFrameLabel(panel7_, QString(), 14, kSmsText);
    label3_->setGeometry(kLeft, 20, 500, 60);
    label3_->setWordWrap(true);
    label3_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label3_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Where support's phone and address are published: the service's own web site.
    supportLink_ = new TLinkLabel(panel7_);
    supportLink_->setGeometry(kLeft, 84, 500, 24);
    SetTextColour(supportLink_, kSmsBlue);
    QFont underlined = label3_->font();
    underlined.setUnderline(true);
    supportLink_->setFont(underlined);
    connect(supportLink_, &QAbstractButton::clicked, this, [this] { OpenLinkOrSay(window(), supportLink_->text()); });
}

void TfmFindPassword::BuildMobileWay()
{
    panel5_ = new QWidget(this);
    panel8_ = new QWidget(panel5_);
    FillWith(panel5_);
    FillWith(panel8_, panel5_);

    panel10_ = new QWidget(panel8_);
    FillWith(panel10_, panel8_);
    label10_ = MakeFrameLabel(panel10_, QString(), 14, kSmsText);
    label10_->move(kLeft, 20);
    codeBox_ = new QFrame(panel10_);
    codeBox_->setGeometry(kLeft, 56, 92, 36);
    codeBox_->setFrameShape(QFrame::Box);
    codeBox_->setStyleSheet(QStringLiteral("QFrame { border: 1px solid rgb(200,200,200); background: white; }"));
    label11_ = MakeFrameLabel(codeBox_, QStringLiteral("+86"), 14, kSmsText);
    label11_->setGeometry(6, 1, 62, 34);
    label11_->setStyleSheet(QStringLiteral("border: none;"));
    imagexiala_ = new TImageButton({QStringLiteral("IDP_PNG_XIALA"), QStringLiteral("IDP_PNG_XIALA"),
                                    QStringLiteral("IDP_PNG_XIALADOWN"), QString(), 0},
                                   codeBox_);
    imagexiala_->setGeometry(68, 3, 20, 30);
    connect(imagexiala_, &QAbstractButton::clicked, this, &TfmFindPassword::ImagexialaClick);
    edit6_ = new TBgEdit(panel10_, QPoint(kLeft + 100, 56));
    image3_ = MakeStepButton(panel10_, QRect(kLeft + 100, 112, 260, 40), stepNames_);
    connect(image3_, &QAbstractButton::clicked, this, &TfmFindPassword::Label14Click);
    SetStepButton(panel10_, image3_);

    panel12_ = new QWidget(panel8_);
    FillWith(panel12_, panel8_);
    richEditURL1_ = new TRichEditURL(panel12_);
    richEditURL1_->setGeometry(kLeft, 16, 500, 200);
    richEditURL1_->setFrameShape(QFrame::NoFrame);
    // The instruction takes the focus for its link; a screen reader hears the way it explains.
    richEditURL1_->setAccessibleName(LoadResText(322));
    connect(richEditURL1_, &TRichEditURL::OnURLClick, this, [this] { RichEditURL1URLClick(); });

    panel11_ = new QWidget(panel8_);
    FillWith(panel11_, panel8_);
    groupBox1_ = new TNewPasswordBox(panel11_, submitNames_, 676, 677);
    connect(groupBox1_->Button(), &QAbstractButton::clicked, this, &TfmFindPassword::LabelbtnsubmitClick);
    SetStepButton(groupBox1_, groupBox1_->Button());
}

void TfmFindPassword::BuildMailWay()
{
    panel6_ = new QWidget(this);
    FillWith(panel6_);
    label8_ = MakeFrameLabel(panel6_, QString(), 14, kSmsText);
    label8_->move(kLeft, 20);
    edit5_ = new TBgEdit(panel6_, QPoint(kLeft, 56));
    image5_ = MakeStepButton(panel6_, QRect(kLeft, 112, 260, 40), stepNames_);
    connect(image5_, &QAbstractButton::clicked, this, &TfmFindPassword::Label1Click);
    SetStepButton(panel6_, image5_);
}

void TfmFindPassword::LoadTexts()
{
    label10_->setText(LoadResText(325));
    edit6_->SetHints(LoadResText(326));
    image3_->SetCaption(LoadResText(327));
    imagexiala_->setToolTip(LoadResText(711));
    smsFormat_ = LoadResText(328);
    smsLinkText_ = LoadResText(329);
    label8_->setText(LoadResText(334));
    edit5_->SetHints(LoadResText(335));
    label3_->setText(LoadResText(336));
    image5_->SetCaption(LoadResText(100));
    for (QLabel* l : {label10_, label8_})
        l->adjustSize();
}

void TfmFindPassword::ResetView()
{
    Labellink1Click(0);
    EditPwd()->ShowUnfocused();
    EditPwdConfirm()->ShowUnfocused();
}

void TfmFindPassword::ShowTab(int way)
{
    QWidget* shown = way == 0 ? panel5_ : way == 1 ? panel6_ : way == 2 ? panel7_ : nullptr;
    if (!shown)
        return;
    for (QWidget* w : {panel5_, panel6_, panel7_}) {
        if (w != shown)
            w->hide();
    }
    shown->show();
    if (way == 2) {
        supportLink_->setText(ServiceWebAddress());
        supportLink_->setAccessibleName(supportLink_->text());
    }
    if (way == 0) {
        panel8_->show();
        ShowStep(panel10_);
    }
}

void TfmFindPassword::ShowStep(QWidget* step)
{
    for (QWidget* w : {panel10_, panel11_, panel12_}) {
        if (w != step)
            w->hide();
    }
    step->show();
}

void TfmFindPassword::SetIntlCountry(const QString& intlCode, const QString& headCode)
{
    intlCode_ = intlCode;
    headCode_ = headCode;
    label11_->setText(QStringLiteral("+") + intlCode);
    edit6_->SetHints(LoadResText(GetAreaCodeMode(intlCode, headCode) != 0 ? 709 : 326));
}

void TfmFindPassword::ImagexialaClick()
{
    QPointer<TfmFindPassword> self(this);
    TfrmIntlCountry dialog(window());
    if (dialog.exec() == 1 && self)
        SetIntlCountry(dialog.GetIntlCode(), dialog.GetHeadCode());
}

void TfmFindPassword::Label14Click()
{
    edit6_->setText(edit6_->text().trimmed());
    const QString number = edit6_->text();
    if (number.isEmpty()) {
        Box(LoadResText(325));
        return;
    }
    mobileAccount_ = NormalizeIntlMobile(intlCode_, headCode_, number);
    if (mobileAccount_.isEmpty()) {
        Box(LoadResText(592));
        return;
    }
    const QString account = mobileAccount_;
    std::unique_ptr<tagSendPassauthcodeParam> item;
    int code = kResultRequestFailed;
    QPointer<TfmFindPassword> self(this);
    RunBehindWait(
        window(), LoadResText(109), [&] { item = CtrlSendPassauthcode(account, 1); }, &code);
    if (!self)
        return;
    if (!item) {
        Box(ErrorCodeText(code));
        ReloginIfSessionExpired(code);
        return;
    }
    authCode_ = item->authcode;
    WriteSmsInstruction(smsFormat_, number, authCode_, item->sendmobile);
    AppendRichTextSpaced(richEditURL1_, QStringLiteral("\r\n"), kFace, 12, Qt::black);
    AppendRichLink(richEditURL1_, smsLinkText_, kFindPasswordTahoma, 11);
    AppendRichTextSpaced(richEditURL1_, QStringLiteral("\r\n"), kFindPasswordTahoma, 8, Qt::black);
    ShowStep(panel12_);
}

void TfmFindPassword::WriteSmsInstruction(const QString& format, const QString& number, const QString& code,
                                          const QString& gateway)
{
    richEditURL1_->clear();
    const QStringList pieces = FormatPieces(format, 4);
    AppendRichTextStyled(richEditURL1_, pieces[0], kFace, 12, Qt::black, false);
    AppendRichTextStyled(richEditURL1_, number, kFace, 12, kSmsBlue, false);
    AppendRichTextStyled(richEditURL1_, pieces[1], kFace, 12, Qt::black, false);
    AppendRichTextStyled(richEditURL1_, code, kFace, 12, kSmsBlue, false);
    AppendRichTextStyled(richEditURL1_, pieces[2], kFace, 12, Qt::black, false);
    AppendGatewayRuns(richEditURL1_, gateway, kFace, 12);
    AppendRichTextStyled(richEditURL1_, pieces[3], kFace, 12, Qt::black, false);
}

void TfmFindPassword::RichEditURL1URLClick()
{
    const QString account = mobileAccount_;
    const QString authcode = authCode_;
    int code = kResultRequestFailed;
    QPointer<TfmFindPassword> self(this);
    RunBehindWait(window(), LoadResText(109), [&] { code = CtrlGetMobileok(account, 1, authcode); });
    if (!self)
        return;
    if (code == kResultRequestFailed)
        Box(LoadResText(589));
    else if (code != 0)
        Box(ErrorCodeText(code));
    else
        ShowStep(panel11_);
}

void TfmFindPassword::LabelbtnsubmitClick()
{
    const QString password = groupBox1_->Checked([this](const QString& text) { Box(text); });
    if (password.isEmpty())
        return;
    const QString account = mobileAccount_;
    bool done = false;
    int code = kResultRequestFailed;
    QPointer<TfmFindPassword> self(this);
    RunBehindWait(
        window(), LoadResText(110), [&] { done = CtrlAuthcodemodipass(account, password); }, &code);
    if (!self)
        return;
    if (!done) {
        Box(ErrorCodeText(code));
        ReloginIfSessionExpired(code);
        return;
    }
    ResetAccount = account;
    ResetPassword = password;
    EditPwd()->clear();
    EditPwdConfirm()->clear();
    Box(LoadResText(146));
    if (!self)
        return;
    ShowStep(panel10_);
    if (OnPasswordReset)
        OnPasswordReset(this, 1);
}

void TfmFindPassword::Label1Click()
{
    const QString address = edit5_->text();
    if (address.isEmpty()) {
        Box(LoadResText(334));
        return;
    }
    if (!LooksLikeEmail(address)) {
        Box(LoadResText(582));
        return;
    }
    int code = kResultRequestFailed;
    QPointer<TfmFindPassword> self(this);
    RunBehindWait(
        window(), LoadResText(110), [&] { CtrlSendPassauthcode(address, 0); }, &code);
    if (!self)
        return;
    if (code != 0) {
        Box(ErrorCodeText(code));
        ReloginIfSessionExpired(code);
        return;
    }
    edit5_->clear();
    Box(LoadResText(591));
    OpenWebMailFor(address);
}
