/*
 * Builds a dialog with two captioned fields in a group box above a fixed button strip, and leads
 * the keyboard from the first field through the second to confirmation. SetTexts supplies both the
 * visible captions and the names a screen reader says, then centres the box; it leaves what the
 * fields contain alone. The button and Enter in the second field both end the dialog with 1, after
 * which the caller reads the trimmed texts.
 */
#include "shell/boxes/multinputbox.h"

#include "core/text/outsidetext.h"
#include "core/text/restext.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/buttonlabel.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

constexpr int kFieldLeft = 40;
constexpr int kMultInputFieldName = 381;

}  // namespace

TfrmMultInputBox::TfrmMultInputBox(QWidget* owner) : TBaseForm(owner)
{
    setMinimumSize(130, 50);
    resize(404, 213);
    SetTitle(LoadResText(105));

    auto* content = new QWidget(this);
    content->setGeometry(rect());
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* fieldPanel = new QWidget(content);
    boxlook::Paint(fieldPanel, Qt::white);
    auto* inset = new QVBoxLayout(fieldPanel);
    inset->setContentsMargins(3, 3, 3, 3);
    fieldGroup_ = new QGroupBox(fieldPanel);
    inset->addWidget(fieldGroup_);

    const QFont labelFont = boxlook::Font(QStringLiteral("Tahoma"), 12);
    const QFont editFont = boxlook::Font(QStringLiteral("Tahoma"), 13);
    firstCaption_ = new QLabel(fieldGroup_);
    firstCaption_->setTextFormat(Qt::PlainText);
    firstCaption_->setFont(labelFont);
    firstCaption_->move(kFieldLeft, 22);
    firstEdit_ = new QLineEdit(fieldGroup_);
    firstEdit_->setFont(editFont);
    firstEdit_->setGeometry(kFieldLeft, 50, 320, 24);
    secondCaption_ = new QLabel(fieldGroup_);
    secondCaption_->setTextFormat(Qt::PlainText);
    secondCaption_->setFont(labelFont);
    secondCaption_->move(kFieldLeft, 83);
    secondEdit_ = new QLineEdit(fieldGroup_);
    secondEdit_->setFont(editFont);
    secondEdit_->setGeometry(kFieldLeft, 111, 320, 24);
    // The captions name the fields for a screen reader (SetTexts); until they come, the fields
    // are named as what they ask for.
    firstCaption_->setBuddy(firstEdit_);
    secondCaption_->setBuddy(secondEdit_);
    firstEdit_->setAccessibleName(LoadResText(kMultInputFieldName));
    secondEdit_->setAccessibleName(LoadResText(kMultInputFieldName));

    auto* buttonPanel = new QWidget(content);
    boxlook::Paint(buttonPanel, boxlook::kButtonPanel);
    buttonPanel->setFixedHeight(41);
    okButton_ = new TButtonLabel(buttonPanel);
    okButton_->setGeometry(168, 8, 68, 26);
    okButton_->SetMinWidth(68);
    okButton_->SetAutoSizeEx(true);
    okButton_->SetCaption(LoadResText(100));
    connect(okButton_, &TButtonLabel::OnClick, this, [this] { done(1); });
    // Enter in the first field only moves on, so the dialog is not confirmed before the second
    // field had its turn. The tab reason makes the line edit select its text, so typing replaces
    // what was there.
    connect(firstEdit_, &QLineEdit::returnPressed, secondEdit_, [this] { secondEdit_->setFocus(Qt::TabFocusReason); });
    // The second field is the last one, so Enter here gives the same result as the button.
    connect(secondEdit_, &QLineEdit::returnPressed, this, [this] { done(1); });

    column->addWidget(fieldPanel, 1);
    column->addWidget(buttonPanel);
}

TfrmMultInputBox::~TfrmMultInputBox() = default;

// Fits a caption into the width its field covers. The fields start at 40 and are 320 wide, so the
// room is 40 + 320 - 40 = 320 pixels: a text of 300 is shown whole, one of 350 ends in an
// ellipsis. Both captions use the first field's measure, which holds because the two fields have
// the same left edge and width.
void TfrmMultInputBox::PlaceCaption(QLabel* label, const QString& text)
{
    // The caption grows with its text up to the box's edge; beyond it, it is cut short and
    // shown whole in its tooltip.
    const int room = firstEdit_->x() + firstEdit_->width() - kFieldLeft;
    const QFontMetrics fm(label->font());
    const bool fits = fm.horizontalAdvance(text) <= room;
    label->setText(fits ? text : fm.elidedText(text, Qt::ElideRight, room));
    label->setToolTip(fits ? QString() : PlainToolTip(text));
    // The captions are placed by hand and no layout manages them, so each must be resized to its
    // new text or it would keep its old size and clip a longer one.
    label->adjustSize();
}

void TfrmMultInputBox::SetTexts(const QString& firstText, const QString& secondText)
{
    // The whole caption names its field, though the label may show it cut short.
    firstEdit_->setAccessibleName(firstText.isEmpty() ? firstEdit_->accessibleName() : firstText);
    // An empty text sets the name the field already has. A later call with empty texts thus blanks
    // the visible captions but keeps the spoken names.
    secondEdit_->setAccessibleName(secondText.isEmpty() ? secondEdit_->accessibleName() : secondText);
    PlaceCaption(firstCaption_, firstText);
    PlaceCaption(secondCaption_, secondText);
    // Until the title strip is built, size() lacks the strip and the border: 404 by 213 is centred
    // as 406 by 255.
    boxlook::CentreOn(this, parentWidget(), size() + (TitleBarBuilt() ? QSize() : QSize(2, 42)));
}

void TfrmMultInputBox::SetPasswordMode(InputEcho echo)
{
    // Masking applies to the second field alone; the first stays readable whatever `echo` is.
    boxlook::SetMasked(secondEdit_, echo);
}

QString TfrmMultInputBox::FirstText() const
{
    return firstEdit_->text().trimmed();
}

QString TfrmMultInputBox::SecondText() const
{
    return secondEdit_->text().trimmed();
}
