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
#include "shell/links/safelink.h"
#include "shell/links/serviceqrcode.h"
#include "shell/richtext/richediturl.h"
#include "shell/richtext/richtext.h"
#include "shell/waitbox/waitcall.h"
#include "work/facades/accountcard.h"

#include <QGroupBox>
#include <QPointer>
#include <QUrl>

namespace {

const QString kRegAccountFace = QStringLiteral("微软雅黑");
constexpr int kRegAccountEditLeft = 150;
constexpr int kRegQrSide = 100;

}  // namespace

TfmRegAccount::TfmRegAccount(QWidget* owner)
    : TfmBaseP(owner),
      buttonNames_{QStringLiteral("IDP_PNG_IMGBTN_USUALBTNDOWN"), QStringLiteral("IDP_PNG_IMGBTN_USUALBTN"),
                   QStringLiteral("IDP_PNG_IMGBTN_USUALBTNON"), QStringLiteral("IDP_PNG_IMGBTN_USUALBTNDOWN"), 0},
      tabs_(new TLinkTabs(this))
{
    resize(582, 393);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    tabs_->setGeometry(0, 0, width(), tabs_->height());
    connect(tabs_, &TLinkTabs::OnTabClick, this, &TfmRegAccount::Labellink1Click);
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
    groupBox1_ = new QGroupBox(panel8_);
    groupBox1_->setGeometry(40, 10, 500, 260);
    label19_ = MakeFrameLabel(groupBox1_, QString(), 15, kSmsText);
    label19_->move(20, 16);
    label20_ = MakeFrameLabel(groupBox1_, QString(), 14, kSmsText);
    label21_ = MakeFrameLabel(groupBox1_, QString(), 14, kSmsText);
    editPwd_ = new TBgEdit(groupBox1_, QPoint(kRegAccountEditLeft, 56));
    editPwdConfirm_ = new TBgEdit(groupBox1_, QPoint(kRegAccountEditLeft, 108));
    for (TBgEdit* e : {editPwd_, editPwdConfirm_})
        e->setEchoMode(QLineEdit::Password);
    MakeCaptionedButton(groupBox1_, QRect(kRegAccountEditLeft, 170, 260, 40), buttonNames_, imagebtnok_, labelbtnok_);
    for (TClickLabel* l : {imagebtnok_, labelbtnok_})
        connect(l, &TClickLabel::OnClick, this, &TfmRegAccount::LabelbtnokClick);
}

void TfmRegAccount::BuildNamePanel()
{
    panel1_ = new QWidget(this);
    label1_ = MakeFrameLabel(panel1_, QString(), 14, kSmsText);
    label2_ = MakeFrameLabel(panel1_, QString(), 14, kSmsText);
    label3_ = MakeFrameLabel(panel1_, QString(), 14, kSmsText);
    edit1_ = new TBgEdit(panel1_, QPoint(kRegAccountEditLeft, 16));
    edtPassword_ = new TBgEdit(panel1_, QPoint(kRegAccountEditLeft, 66));
    edtconPassword_ = new TBgEdit(panel1_, QPoint(kRegAccountEditLeft, 116));
    for (TBgEdit* e : {edtPassword_, edtconPassword_})
        e->setEchoMode(QLineEdit::Password);
    label8_ = new TClickLabel(panel1_);
    label8_->setFont(label1_->font());
    SetLabelColour(label8_, TLinkTabs::kSelected);
    connect(label8_, &TClickLabel::OnClick, this, &TfmRegAccount::Label8Click);
    // The image-code row: the service never asks this client for an image code, so the row
    // stays hidden and its empty text is what the request carries.
    image1_ = new QLabel(panel1_);
    edtimage_ = new TBgEdit(panel1_, QPoint(kRegAccountEditLeft, 166));
    image1_->hide();
    edtimage_->SetShown(false);
    label7_ = MakeFrameLabel(panel1_, QString(), 13, kSmsText);
    labelXieYi_ = new TClickLabel(panel1_);
    labelXieYi_->setFont(label7_->font());
    SetLabelColour(labelXieYi_, TLinkTabs::kSelected);
    connect(labelXieYi_, &TClickLabel::OnClick, this, &TfmRegAccount::LabelXieYiClick);
    MakeCaptionedButton(panel1_, QRect(kRegAccountEditLeft, 206, 260, 40), buttonNames_, imagebtnsubmit_, labelbtnsubmit_);
    for (TClickLabel* l : {imagebtnsubmit_, labelbtnsubmit_})
        connect(l, &TClickLabel::OnClick, this, &TfmRegAccount::LabelbtnsubmitClick);
}

void TfmRegAccount::LoadTexts()
{
    tabs_->SetCaptions({LoadResText(338), LoadResText(339), LoadResText(340)});
    edit1_->SetHints(LoadResText(358));
    label1_->setText(LoadResText(351));
    label2_->setText(LoadResText(352));
    label3_->setText(LoadResText(353));
    label8_->setText(LoadResText(354));
    labelXieYi_->setText(LoadResText(356));
    label7_->setText(LoadResText(355));
    labelbtnsubmit_->setText(LoadResText(357));
    labelbtnok_->setText(LoadResText(100));
    editPwd_->SetHints(LoadResText(579));
    editPwdConfirm_->SetHints(LoadResText(663));
    label19_->setText(LoadResText(675));
    label20_->setText(LoadResText(352));
    label21_->setText(LoadResText(353));
    label11_->setText(LoadResText(341));
    label5_->setText(LoadResText(344));
    for (QLabel* l : std::initializer_list<QLabel*>{label11_, label5_, label19_, label8_, label7_, labelXieYi_})
        l->adjustSize();
    PlaceCaption(label1_, edit1_->Image()->y());
    PlaceCaption(label2_, edtPassword_->Image()->y());
    PlaceCaption(label3_, edtconPassword_->Image()->y());
    PlaceCaption(label20_, editPwd_->Image()->y());
    PlaceCaption(label21_, editPwdConfirm_->Image()->y());
    label8_->move(kRegAccountEditLeft + 270, edit1_->Image()->y() + (36 - label8_->height()) / 2);
    label7_->move(kRegAccountEditLeft, 180);
    labelXieYi_->move(label7_->x() + label7_->width() + 4, 180);
    CentreCaption(imagebtnok_, labelbtnok_);
    CentreCaption(imagebtnsubmit_, labelbtnsubmit_);
}

void TfmRegAccount::ResetView()
{
    Labellink1Click(0);
    for (TBgEdit* e : {edit1_, edtPassword_, edtconPassword_, editPwd_, editPwdConfirm_})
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

void TfmRegAccount::Labellink1Click(int tag)
{
    currentTab_ = tag;
    tabs_->Mark(tag);
    ShowKind(tag);
}

void TfmRegAccount::resizeEvent(QResizeEvent* e)
{
    TfmBaseP::resizeEvent(e);
    PlacePanels();
}

// Every panel fills the client area below the tab strip, the mobile steps fill their panel.
void TfmRegAccount::PlacePanels()
{
    if (!panel1_)
        return;  // a resize while the constructor builds the panels
    tabs_->setGeometry(0, 0, width(), tabs_->height());
    const QRect client(0, tabs_->height(), width(), height() - tabs_->height());
    panel7_->setGeometry(client);
    panel1_->setGeometry(client);
    panel9_->setGeometry(panel7_->rect());
    panel8_->setGeometry(panel7_->rect());
}

void TfmRegAccount::ShowKind(int tab)
{
    PlacePanels();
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
    default:
        break;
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
    bool done = false;
    int code = kResultRequestFailed;
    QPointer<TfmRegAccount> self(this);
    RunBehindWait(window(), LoadResText(110), [&] { done = CtrlAuthcodemodipass(QString(), password); }, &code);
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
    RunBehindWait(window(), LoadResText(109), [&] { free = CtrlUserNameCheck(name); }, &code);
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
    OpenSafeLink(page.toString());
}

void TfmRegAccount::Box(const QString& text, const QString& caption)
{
    ShowInfoBox(window(), caption, text, 0);
}

void TfmRegAccount::Raise()
{
    if (OnRegistered)
        OnRegistered(this, 1);
}
