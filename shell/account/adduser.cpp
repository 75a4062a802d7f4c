#include "shell/account/adduser.h"

#include "core/base/textutil.h"
#include "core/store/intlmobilestore.h"
#include "core/text/infobox.h"
#include "core/text/restext.h"
#include "shell/account/accounttab.h"
#include "shell/account/intlcountry.h"
#include "shell/base/skinimage.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/buttonlabel.h"
#include "shell/controls/controlcolours.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

namespace {

constexpr int kPickerArrowDown = 2;
const char* const kArrowPicture = "IDB_PNG_ICON_COMARROWDOWN";

}  // namespace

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
    image2_ = new QLabel(panel8_);
    image2_->setFixedSize(16, 28);
    image2_->setAlignment(Qt::AlignCenter);
    image2_->setCursor(Qt::PointingHandCursor);
    LoadPngResource(image2_, QString::fromLatin1(kArrowPicture));
    image2_->installEventFilter(this);
    pickerRow->addWidget(label3_);
    pickerRow->addWidget(image2_);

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

bool TfmAddUser::eventFilter(QObject* obj, QEvent* e)
{
    if (obj == image2_) {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
            image2_->setContentsMargins(0, kPickerArrowDown, 0, 0);
            break;
        case QEvent::MouseButtonRelease: {
            image2_->setContentsMargins(0, 0, 0, 0);
            const auto* me = static_cast<QMouseEvent*>(e);
            if (me->button() == Qt::LeftButton && image2_->rect().contains(me->position().toPoint()))
                Image2Click();
            break;
        }
        case QEvent::Leave: image2_->setContentsMargins(0, 0, 0, 0); break;
        default: break;
        }
    }
    return TfmBaseP::eventFilter(obj, e);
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
