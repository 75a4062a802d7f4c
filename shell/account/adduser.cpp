#include "shell/account/adduser.h"

#include "core/base/textutil.h"
#include "core/store/intlmobilestore.h"
#include "core/text/infobox.h"
#include "core/text/restext.h"
#include "shell/account/accounttab.h"
#include "shell/account/intlcountry.h"
#include "shell/base/imagebutton.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/buttonlabel.h"
#include "shell/controls/controlcolours.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

TfmAddUser::TfmAddUser(QWidget* owner) : TfmBaseP(owner)
{
    resize(280, 79);
    SetBackgroundColour(this, Qt::white);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* panel1 = new QWidget(this);
    panel1->setFixedHeight(36);
    auto* topRow = new QHBoxLayout(panel1);
    topRow->setContentsMargins(0, 0, 10, 0);
    topRow->setSpacing(0);
    fmAccountTab1_ = new TfmAccountTab(panel1);
    label2_ = new TButtonLabel(panel1);
    label2_->resize(68, 24);
    label2_->SetAutoSizeEx(true);
    topRow->addWidget(fmAccountTab1_, 1);
    topRow->addWidget(label2_, 0, Qt::AlignVCenter);
    column->addWidget(panel1);

    auto* panel7 = new QFrame(this);
    panel7->setFixedHeight(30);
    SetBackgroundColour(panel7, kEditFrameColour);
    auto* frameRow = new QHBoxLayout(panel7);
    frameRow->setContentsMargins(1, 1, 1, 1);
    frameRow->setSpacing(0);

    panel8_ = new QWidget(panel7);
    SetBackgroundColour(panel8_, Qt::white);
    auto* pickerRow = new QHBoxLayout(panel8_);
    pickerRow->setContentsMargins(8, 0, 4, 0);
    pickerRow->setSpacing(4);
    label3_ = new QLabel(QStringLiteral("+86"), panel8_);
    label3_->setFont(boxlook::YaHei(14));
    SetTextColour(label3_, kEditTextColour);
    const QString arrow = QStringLiteral("IDB_PNG_ICON_COMARROWDOWN");
    codeButton_ = new TImageButton({arrow, arrow, arrow, QString(), 0}, panel8_);
    codeButton_->setFixedSize(16, 28);
    codeButton_->setCursor(Qt::PointingHandCursor);
    connect(codeButton_, &QAbstractButton::clicked, this, &TfmAddUser::Image2Click);
    pickerRow->addWidget(label3_);
    pickerRow->addWidget(codeButton_);

    auto* panel9 = new QWidget(panel7);
    SetBackgroundColour(panel9, Qt::white);
    auto* editRow = new QHBoxLayout(panel9);
    editRow->setContentsMargins(6, 0, 4, 0);
    edtloginname_ = new QLineEdit(panel9);
    edtloginname_->setMaxLength(200);
    edtloginname_->setFrame(false);
    edtloginname_->setFont(boxlook::YaHei(16));
    SetTextColour(edtloginname_, kEditTextColour);
    SetBackgroundColour(edtloginname_, Qt::white);
    editRow->addWidget(edtloginname_);
    frameRow->addWidget(panel8_);
    frameRow->addWidget(panel9, 1);

    auto* editHolder = new QWidget(this);
    auto* holderRow = new QHBoxLayout(editHolder);
    holderRow->setContentsMargins(10, 4, 10, 9);
    holderRow->addWidget(panel7);
    column->addWidget(editHolder);

    fmAccountTab1_->SetTabColor(Qt::white);
    fmAccountTab1_->SetFontSize(9);
    fmAccountTab1_->SetLeftPadding(10);
    fmAccountTab1_->OnKindChange = [this](QObject*, int kind) { OnAccountKindChanged(kind); };
    connect(label2_, &TButtonLabel::OnClick, this, &TfmAddUser::Label2Click);
    connect(edtloginname_, &QLineEdit::returnPressed, this, &TfmAddUser::Label2Click);
    LoadTexts();
}

TfmAddUser::~TfmAddUser() = default;

void TfmAddUser::LoadTexts()
{
    SetEditHint(LoadResText(712));
    label2_->SetCaption(LoadResText(100));
    label2_->setFixedSize(label2_->size());
    codeButton_->setToolTip(LoadResText(711));
}

void TfmAddUser::SetEditHint(const QString& hint)
{
    edtloginname_->setPlaceholderText(hint);
    edtloginname_->setToolTip(hint);
}

void TfmAddUser::ShowMobileHint()
{
    SetEditHint(LoadResText(GetAreaCodeMode(intlCode_, headCode_) != 0 ? 709 : 712));
}

void TfmAddUser::OnAccountKindChanged(int kind)
{
    kind_ = kind;
    panel8_->setVisible(kind == 0);
    if (kind == 0)
        ShowMobileHint();
    else
        SetEditHint(LoadResText(kind == 1 ? 713 : 714));
}

void TfmAddUser::Image2Click()
{
    TfrmIntlCountry dialog;
    if (dialog.exec() != 1)
        return;
    intlCode_ = dialog.GetIntlCode();
    headCode_ = dialog.GetHeadCode();
    label3_->setText(QStringLiteral("+") + intlCode_);
    ShowMobileHint();
}

void TfmAddUser::Label2Click()
{
    if (CheckAccount() == 1 && OnAccountEntered)
        OnAccountEntered(kind_, account_);
}

int TfmAddUser::CheckAccount()
{
    QString account = edtloginname_->text().trimmed();
    edtloginname_->setText(account);
    if (account.isEmpty())
        return 0;
    kind_ = fmAccountTab1_->Kind();
    if (kind_ == 2) {
        if (!LooksLikeEmail(account)) {
            ShowInfoBox(nullptr, QString(), LoadResText(715), 0);
            edtloginname_->setFocus();
            return -1;
        }
    } else if (kind_ == 1) {
        if (!IsValidUserName(account)) {
            ShowInfoBox(nullptr, LoadResText(586), LoadResText(359), 0);
            return -1;
        }
    } else {
        const QString normalised = NormalizeIntlMobile(intlCode_, headCode_, account);
        if (normalised.isEmpty()) {
            ShowInfoBox(nullptr, QString(), LoadResText(717), 0);
            return -1;
        }
        account = normalised;
    }
    account_ = account;
    edtloginname_->clear();
    return 1;
}
