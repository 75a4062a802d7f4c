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
#include "shell/links/safelink.h"
#include "shell/base/skinimage.h"
#include "shell/controls/controlcolours.h"
#include "shell/richtext/richediturl.h"
#include "shell/richtext/richtext.h"
#include "shell/waitbox/waitcall.h"
#include "work/facades/accountcard.h"

#include <QGroupBox>
#include <QPointer>

namespace {

const QString kFace = QStringLiteral("微软雅黑");
const QString kFindPasswordTahoma = QStringLiteral("Tahoma");
constexpr int kLeft = 40;
constexpr int kEditLeft = 150;

}  // namespace

TfmFindPassword::TfmFindPassword(QWidget* owner)
    : TfmBaseP(owner),
      submitNames_{QStringLiteral("IDP_PNG_IMGBTN_USUALBTNDOWN"), QStringLiteral("IDP_PNG_IMGBTN_USUALBTN"),
                   QStringLiteral("IDP_PNG_IMGBTN_USUALBTNON"), QStringLiteral("IDP_PNG_IMGBTN_USUALBTNDOWN"), 0},
      stepNames_{QStringLiteral("IDP_PNG_IMGBTN_USUALBTNON"), QStringLiteral("IDP_PNG_IMGBTN_USUALBTN"),
                 QStringLiteral("IDP_PNG_IMGBTN_USUALBTNDOWN"), QString(), 0},
      tabs_(new TLinkTabs(this))
{
    resize(582, 393);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    tabs_->setGeometry(0, 0, width(), 44);
    connect(tabs_, &TLinkTabs::OnTabClick, this, &TfmFindPassword::Labellink1Click);
    BuildMobileWay();
    BuildMailWay();
    panel7_ = new QWidget(this);
    label3_ = MakeFrameLabel(panel7_, QString(), 14, kSmsText);
    label3_->setGeometry(kLeft, 20, 500, 60);
    label3_->setWordWrap(true);
    label3_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label3_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Where support's phone and address are published: the service's own web site.
    supportLink_ = new TClickLabel(panel7_);
    supportLink_->setTextFormat(Qt::PlainText);
    supportLink_->setGeometry(kLeft, 84, 500, 24);
    supportLink_->setCursor(Qt::PointingHandCursor);
    supportLink_->setFocusPolicy(Qt::StrongFocus);
    SetTextColour(supportLink_, kSmsBlue);
    QFont underlined = label3_->font();
    underlined.setUnderline(true);
    supportLink_->setFont(underlined);
    connect(supportLink_, &TClickLabel::OnClick, this, [this] { OpenSafeLink(supportLink_->text()); });
    LoadTexts();
    for (QWidget* w : {panel5_, panel6_, panel7_})
        w->hide();
}

void TfmFindPassword::BuildMobileWay()
{
    panel5_ = new QWidget(this);
    panel8_ = new QWidget(panel5_);

    panel10_ = new QWidget(panel8_);
    label10_ = MakeFrameLabel(panel10_, QString(), 14, kSmsText);
    label10_->move(kLeft, 20);
    codeBox_ = new QFrame(panel10_);
    codeBox_->setGeometry(kLeft, 56, 92, 36);
    codeBox_->setFrameShape(QFrame::Box);
    codeBox_->setStyleSheet(QStringLiteral("QFrame { border: 1px solid rgb(200,200,200); background: white; }"));
    label11_ = MakeFrameLabel(codeBox_, QStringLiteral("+86"), 14, kSmsText);
    label11_->setGeometry(6, 1, 62, 34);
    label11_->setStyleSheet(QStringLiteral("border: none;"));
    imagexiala_ = new TClickLabel(codeBox_);
    imagexiala_->setGeometry(68, 3, 20, 30);
    imagexiala_->setStyleSheet(QStringLiteral("border: none;"));
    LoadPngResource(imagexiala_, QStringLiteral("IDP_PNG_XIALA"));
    BindImageButton(imagexiala_, {QStringLiteral("IDP_PNG_XIALA"), QStringLiteral("IDP_PNG_XIALA"),
                                  QStringLiteral("IDP_PNG_XIALADOWN"), QString(), 0});
    connect(imagexiala_, &TClickLabel::OnClick, this, &TfmFindPassword::ImagexialaClick);
    edit6_ = new TBgEdit(panel10_, QPoint(kLeft + 100, 56));
    MakeCaptionedButton(panel10_, QRect(kLeft + 100, 112, 260, 40), stepNames_, image3_, label14_);
    for (TClickLabel* l : {image3_, label14_})
        connect(l, &TClickLabel::OnClick, this, &TfmFindPassword::Label14Click);

    panel12_ = new QWidget(panel8_);
    richEditURL1_ = new TRichEditURL(panel12_);
    richEditURL1_->setGeometry(kLeft, 16, 500, 200);
    richEditURL1_->setFrameShape(QFrame::NoFrame);
    connect(richEditURL1_, &TRichEditURL::OnURLClick, this, [this] { RichEditURL1URLClick(); });

    panel11_ = new QWidget(panel8_);
    groupBox1_ = new QGroupBox(panel11_);
    groupBox1_->setGeometry(kLeft, 10, 500, 260);
    label19_ = MakeFrameLabel(groupBox1_, QString(), 15, kSmsText);
    label19_->move(20, 16);
    label20_ = MakeFrameLabel(groupBox1_, QString(), 14, kSmsText);
    label21_ = MakeFrameLabel(groupBox1_, QString(), 14, kSmsText);
    editPwd_ = new TBgEdit(groupBox1_, QPoint(kEditLeft, 56));
    editPwdConfirm_ = new TBgEdit(groupBox1_, QPoint(kEditLeft, 108));
    for (TBgEdit* e : {editPwd_, editPwdConfirm_})
        e->setEchoMode(QLineEdit::Password);
    MakeCaptionedButton(groupBox1_, QRect(kEditLeft, 170, 260, 40), submitNames_, imagebtnsubmit_, labelbtnsubmit_);
    for (TClickLabel* l : {imagebtnsubmit_, labelbtnsubmit_})
        connect(l, &TClickLabel::OnClick, this, &TfmFindPassword::LabelbtnsubmitClick);
}

void TfmFindPassword::BuildMailWay()
{
    panel6_ = new QWidget(this);
    label8_ = MakeFrameLabel(panel6_, QString(), 14, kSmsText);
    label8_->move(kLeft, 20);
    edit5_ = new TBgEdit(panel6_, QPoint(kLeft, 56));
    MakeCaptionedButton(panel6_, QRect(kLeft, 112, 260, 40), stepNames_, image5_, label1_);
    for (TClickLabel* l : {image5_, label1_})
        connect(l, &TClickLabel::OnClick, this, &TfmFindPassword::Label1Click);
}

void TfmFindPassword::LoadTexts()
{
    tabs_->SetCaptions({LoadResText(322), LoadResText(323), LoadResText(324)});
    label10_->setText(LoadResText(325));
    edit6_->SetHints(LoadResText(326));
    label14_->setText(LoadResText(327));
    imagexiala_->setToolTip(LoadResText(711));
    smsFormat_ = LoadResText(328);
    smsLinkText_ = LoadResText(329);
    label8_->setText(LoadResText(334));
    edit5_->SetHints(LoadResText(335));
    label3_->setText(LoadResText(336));
    label1_->setText(LoadResText(100));
    labelbtnsubmit_->setText(LoadResText(100));
    editPwd_->SetHints(LoadResText(579));
    editPwdConfirm_->SetHints(LoadResText(663));
    label19_->setText(LoadResText(675));
    label20_->setText(LoadResText(676));
    label21_->setText(LoadResText(677));
    for (QLabel* l : {label10_, label8_, label19_})
        l->adjustSize();
    PlaceCaption(label20_, editPwd_->Image()->y());
    PlaceCaption(label21_, editPwdConfirm_->Image()->y());
    CentreCaption(image3_, label14_);
    CentreCaption(image5_, label1_);
    CentreCaption(imagebtnsubmit_, labelbtnsubmit_);
}

void TfmFindPassword::ResetView()
{
    Labellink1Click(0);
    editPwd_->ShowUnfocused();
    editPwdConfirm_->ShowUnfocused();
}

void TfmFindPassword::Labellink1Click(int tag)
{
    currentWay_ = tag;
    tabs_->Mark(tag);
    ShowWay(tag);
}

void TfmFindPassword::resizeEvent(QResizeEvent* e)
{
    TfmBaseP::resizeEvent(e);
    PlacePanels();
}

// Every way fills the client area below the tab strip, the mobile steps fill their panel.
void TfmFindPassword::PlacePanels()
{
    if (!panel7_)
        return;  // a resize while the constructor builds the panels
    tabs_->setGeometry(0, 0, width(), tabs_->height());
    const QRect client(0, tabs_->height(), width(), height() - tabs_->height());
    for (QWidget* w : {panel5_, panel6_, panel7_})
        w->setGeometry(client);
    panel8_->setGeometry(panel5_->rect());
    for (QWidget* w : {panel10_, panel11_, panel12_})
        w->setGeometry(panel8_->rect());
}

void TfmFindPassword::ShowWay(int way)
{
    QWidget* shown = way == 0 ? panel5_ : way == 1 ? panel6_ : way == 2 ? panel7_ : nullptr;
    if (!shown)
        return;
    PlacePanels();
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
    RunBehindWait(window(), LoadResText(109), [&] { item = CtrlSendPassauthcode(account, 1); }, &code);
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
    editPwd_->setText(editPwd_->text().trimmed());
    editPwdConfirm_->setText(editPwdConfirm_->text().trimmed());
    const QString password = editPwd_->text();
    if (password.size() < 6) {
        Box(LoadResText(579));
        editPwd_->setFocus();
        return;
    }
    if (password != editPwdConfirm_->text()) {
        Box(LoadResText(593));
        editPwdConfirm_->setFocus();
        return;
    }
    const QString account = mobileAccount_;
    bool done = false;
    int code = kResultRequestFailed;
    QPointer<TfmFindPassword> self(this);
    RunBehindWait(window(), LoadResText(110), [&] { done = CtrlAuthcodemodipass(account, password); }, &code);
    if (!self)
        return;
    if (!done) {
        Box(ErrorCodeText(code));
        ReloginIfSessionExpired(code);
        return;
    }
    ResetAccount = account;
    ResetPassword = password;
    editPwd_->clear();
    editPwdConfirm_->clear();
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
    RunBehindWait(window(), LoadResText(110), [&] { CtrlSendPassauthcode(address, 0); }, &code);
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

void TfmFindPassword::Box(const QString& text)
{
    ShowInfoBox(window(), QString(), text, 0);
}
