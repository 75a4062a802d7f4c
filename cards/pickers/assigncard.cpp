/*
 * Gathers the recipients of a card in a dialog, with the picker at the left and the list at the
 * right. The picker reports through two callbacks: a typed account goes to AccountEntered and
 * picked users to UsersPicked, and both add lines to recipientList_, which holds the whole result.
 * Submitting ends the dialog with 1; the getters read straight from the list, so the dialog must
 * still exist when they are called.
 */
#include "cards/pickers/assigncard.h"

#include "cards/pickers/selusernew.h"
#include "cards/pickers/userlistview.h"
#include "core/base/intlrules.h"
#include "core/text/restext.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/buttonlabel.h"
#include "shell/controls/controlcolours.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr QSize kClient{724, 550};
constexpr int kButtonBarHeight = 50;
constexpr QColor kAssignCardFormColour{237, 240, 247};
constexpr QColor kAssignCardFrameColour{199, 200, 202};
constexpr QColor kButtonColour{181, 185, 186};

}  // namespace

TfrmAssignCard::TfrmAssignCard(QWidget* owner) : TBaseForm(owner)
{
    resize(kClient);
    setFont(boxlook::YaHei(13));
    body_ = ColourPanel(this, kAssignCardFormColour);
    // The body ends where the button bar begins: 550 - 50 leaves 500 px. Both are placed by hand
    // from kClient, not by a layout.
    body_->setGeometry(0, 0, kClient.width(), kClient.height() - kButtonBarHeight);
    auto* row = new QHBoxLayout(body_);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(10);
    userPicker_ = new TfmSelUserNew(body_);
    userPicker_->setObjectName(QStringLiteral("userPicker"));
    // Of the 724 px, 20 go to the margins, 345 to the picker and 10 to the gap, so the recipients
    // column stretches over the remaining 349.
    userPicker_->setFixedWidth(345);
    row->addWidget(userPicker_);

    auto* recipientsColumn = ColourPanel(body_, kAssignCardFrameColour);
    auto* listColumn = new QVBoxLayout(recipientsColumn);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(0);
    auto* recipientsTitleBar = new QWidget(recipientsColumn);
    recipientsTitleBar->setFixedHeight(41);
    recipientsTitle_ = new QLabel(LoadResText(561), recipientsTitleBar);
    recipientsTitle_->setObjectName(QStringLiteral("recipientsTitle"));
    auto* titleRow = new QHBoxLayout(recipientsTitleBar);
    titleRow->setContentsMargins(10, 0, 10, 0);
    titleRow->addWidget(recipientsTitle_);
    auto* recipientsFrame = ColourPanel(recipientsColumn, kAssignCardFrameColour);
    auto* inner = new QVBoxLayout(recipientsFrame);
    // The one-pixel margin lets the frame's colour show as a border around the white list.
    inner->setContentsMargins(1, 1, 1, 1);
    recipientList_ = new TfmUserListView(recipientsFrame);
    recipientList_->setObjectName(QStringLiteral("recipientList"));
    recipientList_->setAutoFillBackground(true);
    SetBackgroundColour(recipientList_, Qt::white);
    inner->addWidget(recipientList_);
    listColumn->addWidget(recipientsTitleBar);
    listColumn->addWidget(recipientsFrame, 1);
    row->addWidget(recipientsColumn, 1);
    recipientList_->installEventFilter(this);

    auto* buttonBar = ColourPanel(this, kAssignCardFrameColour);
    buttonBar->setGeometry(0, kClient.height() - kButtonBarHeight, kClient.width(), kButtonBarHeight);
    submitButton_ = new TButtonLabel(buttonBar);
    submitButton_->setObjectName(QStringLiteral("submitButton"));
    submitButton_->setCursor(Qt::PointingHandCursor);
    boxlook::Paint(submitButton_, kButtonColour);
    submitButton_->SetMinWidth(68);
    submitButton_->SetAutoSizeEx(true);
    submitButton_->SetCaption(LoadResText(604));
    // Keeps the width the button has once its caption is set, so the place must be worked out
    // after that: a button 100 px wide lands at x 724 - 10 - 100 = 614 and y 1 + 21 / 2 = 11.
    submitButton_->resize(submitButton_->width(), 28);
    submitButton_->move(kClient.width() - 10 - submitButton_->width(), 1 + (kButtonBarHeight - 1 - 28) / 2);
    connect(submitButton_, &TButtonLabel::OnClick, this, &TfrmAssignCard::SubmitClick);
    SetDefaultButton(submitButton_);
    SetButtonStrip(buttonBar);

    userPicker_->OnAccount = [this](int kind, const QString& account) { AccountEntered(kind, account); };
    userPicker_->OnUsers = [this](std::optional<QStringList> lines, int code) { UsersPicked(lines, code); };

    setWindowTitle(LoadResText(120));
    SetTitle(windowTitle());
    boxlook::CentreOn(this, owner, size() + QSize(2, 42));
}

TfrmAssignCard::~TfrmAssignCard() = default;

bool TfrmAssignCard::eventFilter(QObject* obj, QEvent* e)
{
    // The list follows the dialog's size: it is the last thing laid out when the dialog resizes.
    if (obj == recipientList_ && e->type() == QEvent::Resize)
        recipientList_->Relayout();
    return TBaseForm::eventFilter(obj, e);
}

void TfrmAssignCard::AccountEntered(int, const QString& account)
{
    // The line handed to the list is the trimmed account, an equals sign and its formatted form.
    // Input of nothing but spaces adds no line.
    const QString trimmed = account.trimmed();
    if (!trimmed.isEmpty())
        recipientList_->AddUsers({trimmed + u'=' + FormatAccountText(trimmed)});
}

void TfrmAssignCard::UsersPicked(const std::optional<QStringList>& lines, int code)
{
    // Other codes leave the list untouched. With code 2 and no lines nothing is added, yet the
    // list is still laid out again.
    if (code != 2)
        return;
    if (lines)
        recipientList_->AddUsers(*lines);
    recipientList_->Relayout();
}

void TfrmAssignCard::SubmitClick()
{
    // Ends with 1 even when the list is empty, so callers must handle GetRecipientIds returning
    // nothing.
    done(1);
}

std::optional<QStringList> TfrmAssignCard::GetRecipientIds() const
{
    return recipientList_->GetUserIds();
}

QString TfrmAssignCard::GetRecipientName(const QString& id) const
{
    return recipientList_->GetUserName(id);
}
