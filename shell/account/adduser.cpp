/*
 * Builds a small panel for entering one account and checks the typed text against the chosen kind.
 * The tab strip reports a change to OnAccountKindChanged, which swaps the hint and shows the
 * dialling-code picker for mobile numbers alone. OK and Enter both run OkClick, which lets
 * CheckAccount trim, test and normalise the text before the host's callback gets it. The country
 * dialog supplies intlCode_ and headCode_, which both the mobile hint and the mobile check read.
 */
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
    // The height is the sum of the parts: 36 for the top bar, then 4 + 30 + 9 for the edit frame
    // and the margins around it.
    resize(280, 79);
    SetBackgroundColour(this, Qt::white);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* topBar = new QWidget(this);
    topBar->setFixedHeight(36);
    auto* topRow = new QHBoxLayout(topBar);
    topRow->setContentsMargins(0, 0, 10, 0);
    topRow->setSpacing(0);
    accountTab_ = new TfmAccountTab(topBar);
    okButton_ = new TButtonLabel(topBar);
    okButton_->resize(68, 24);
    okButton_->SetAutoSizeEx(true);
    topRow->addWidget(accountTab_, 1);
    topRow->addWidget(okButton_, 0, Qt::AlignVCenter);
    column->addWidget(topBar);

    auto* editFrame = new QFrame(this);
    editFrame->setFixedHeight(30);
    SetBackgroundColour(editFrame, kEditFrameColour);
    auto* frameRow = new QHBoxLayout(editFrame);
    // The margin of 1 lets the frame's own colour show around its white children. That draws the
    // border and leaves 28 of the 30 pixels inside, the height of the arrow button.
    frameRow->setContentsMargins(1, 1, 1, 1);
    frameRow->setSpacing(0);

    dialCodePicker_ = new QWidget(editFrame);
    SetBackgroundColour(dialCodePicker_, Qt::white);
    auto* pickerRow = new QHBoxLayout(dialCodePicker_);
    pickerRow->setContentsMargins(8, 0, 4, 0);
    pickerRow->setSpacing(4);
    dialCodeLabel_ = new QLabel(QStringLiteral("+86"), dialCodePicker_);
    dialCodeLabel_->setFont(boxlook::YaHei(14));
    SetTextColour(dialCodeLabel_, kEditTextColour);
    const QString arrow = QStringLiteral("IDB_PNG_ICON_COMARROWDOWN");
    codeButton_ = new TImageButton({arrow, arrow, arrow, QString(), 0}, dialCodePicker_);
    codeButton_->setFixedSize(16, 28);
    codeButton_->setCursor(Qt::PointingHandCursor);
    connect(codeButton_, &QAbstractButton::clicked, this, &TfmAddUser::CodeButtonClick);
    pickerRow->addWidget(dialCodeLabel_);
    pickerRow->addWidget(codeButton_);

    auto* editBox = new QWidget(editFrame);
    SetBackgroundColour(editBox, Qt::white);
    auto* editRow = new QHBoxLayout(editBox);
    editRow->setContentsMargins(6, 0, 4, 0);
    loginNameEdit_ = new QLineEdit(editBox);
    loginNameEdit_->setMaxLength(200);
    loginNameEdit_->setFrame(false);
    loginNameEdit_->setFont(boxlook::YaHei(16));
    SetTextColour(loginNameEdit_, kEditTextColour);
    SetBackgroundColour(loginNameEdit_, Qt::white);
    editRow->addWidget(loginNameEdit_);
    frameRow->addWidget(dialCodePicker_);
    frameRow->addWidget(editBox, 1);

    auto* editHolder = new QWidget(this);
    auto* holderRow = new QHBoxLayout(editHolder);
    holderRow->setContentsMargins(10, 4, 10, 9);
    holderRow->addWidget(editFrame);
    column->addWidget(editHolder);

    accountTab_->SetTabColor(Qt::white);
    accountTab_->SetFontSize(9);
    // Set after the font, because the padding subtracts the link's frame room as measured at this
    // moment.
    accountTab_->SetLeftPadding(10);
    accountTab_->OnKindChange = [this](QObject*, int kind) { OnAccountKindChanged(kind); };
    connect(okButton_, &TButtonLabel::OnClick, this, &TfmAddUser::OkClick);
    connect(loginNameEdit_, &QLineEdit::returnPressed, this, &TfmAddUser::OkClick);
    LoadTexts();
}

TfmAddUser::~TfmAddUser() = default;

void TfmAddUser::LoadTexts()
{
    SetEditHint(LoadResText(712));
    okButton_->SetCaption(LoadResText(100));
    // The caption has to be set first: the size the button then has is fixed, so the row layout
    // can neither stretch nor squeeze it.
    okButton_->setFixedSize(okButton_->size());
    codeButton_->setToolTip(LoadResText(711));
}

void TfmAddUser::SetEditHint(const QString& hint)
{
    loginNameEdit_->setPlaceholderText(hint);
    loginNameEdit_->setToolTip(hint);
    loginNameEdit_->setAccessibleName(hint);
}

void TfmAddUser::ShowMobileHint()
{
    SetEditHint(LoadResText(GetAreaCodeMode(intlCode_, headCode_) != 0 ? 709 : 712));
}

void TfmAddUser::OnAccountKindChanged(int kind)
{
    kind_ = kind;
    dialCodePicker_->setVisible(kind == 0);
    if (kind == 0)
        ShowMobileHint();
    else
        SetEditHint(LoadResText(kind == 1 ? 713 : 714));
}

void TfmAddUser::CodeButtonClick()
{
    TfrmIntlCountry dialog;
    if (dialog.exec() != 1)
        return;
    // Both codes change together, since the hint and NormalizeIntlMobile use them as a pair. A
    // number already typed stays and is tested against the new country at the next OK.
    intlCode_ = dialog.GetIntlCode();
    headCode_ = dialog.GetHeadCode();
    dialCodeLabel_->setText(QStringLiteral("+") + intlCode_);
    ShowMobileHint();
}

void TfmAddUser::OkClick()
{
    // CheckAccount runs first, so an accepted entry empties the edit even when no callback is set;
    // the host gets the text from account_.
    if (CheckAccount() == 1 && OnAccountEntered)
        OnAccountEntered(kind_, account_);
}

int TfmAddUser::CheckAccount()
{
    QString account = loginNameEdit_->text().trimmed();
    // Written back so that a refused entry stays in the edit without its outer spaces. Spaces
    // alone count as nothing entered and bring no message.
    loginNameEdit_->setText(account);
    if (account.isEmpty())
        return 0;
    // The strip is asked again because kind_ starts at 0 while the strip starts at -1. That -1
    // falls through to the mobile branch below and is also what OkClick hands on.
    kind_ = accountTab_->Kind();
    if (kind_ == 2) {
        if (!LooksLikeEmail(account)) {
            ShowInfoBox(nullptr, QString(), LoadResText(715), 0);
            loginNameEdit_->setFocus();
            return -1;
        }
    } else if (kind_ == 1) {
        if (!IsValidUserName(account)) {
            ShowInfoBox(nullptr, LoadResText(586), LoadResText(359), 0);
            return -1;
        }
    } else {
        // An empty result means the number was refused for this country. Otherwise the normalised
        // form, not the typed one, becomes the account.
        const QString normalised = NormalizeIntlMobile(intlCode_, headCode_, account);
        if (normalised.isEmpty()) {
            ShowInfoBox(nullptr, QString(), LoadResText(717), 0);
            return -1;
        }
        account = normalised;
    }
    // Reached on acceptance alone, so after a refusal account_ still holds the last accepted
    // account.
    account_ = account;
    loginNameEdit_->clear();
    return 1;
}
