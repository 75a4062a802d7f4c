/*
 * One dialog serves two shapes: the constructor makes either a line edit or a memo, and the other
 * pointer stays null. The setters and GetText pick the field by testing memo_. The caption is kept
 * as well, because it is the answer when the field is left empty.
 */
#include "cards/editors/frmtext.h"

#include "core/text/restext.h"

#include <QLineEdit>
#include <QPlainTextEdit>

TfrmText::TfrmText(QWidget* owner, TTextLines lines) : TFieldEditorDialog(owner, {383, 145}, 12, {56, 100}, {264, 100})
{
    caption_ = LoadCardResText(10038);
    SetTitle(caption_);
    QWidget* field = nullptr;
    if (lines == TTextLines::One) {
        lineEdit_ = new QLineEdit(this);
        lineEdit_->setObjectName(QStringLiteral("lineEdit"));
        // Where the memo of many lines would sit, centred on its height.
        lineEdit_->setGeometry(8, 31, 361, 27);
        field = lineEdit_;
        SetDefaultButton(OkButton());
    } else {
        memo_ = new QPlainTextEdit(this);
        memo_->setObjectName(QStringLiteral("memo"));
        memo_->setGeometry(8, 8, 361, 73);
        memo_->setTabChangesFocus(true);
        field = memo_;
    }
    field->setAccessibleName(windowTitle());
    SetFocusControl(field);
}

void TfrmText::SetPrompt(const QString& prompt)
{
    caption_ = prompt;
    SetTitle(prompt);
    // The constructor has set exactly one of the two, so this is not null.
    QWidget* field = memo_ ? static_cast<QWidget*>(memo_) : lineEdit_;
    field->setToolTip(prompt);
    field->setAccessibleName(prompt);
    if (memo_)
        memo_->setPlaceholderText(prompt);
    else
        lineEdit_->setPlaceholderText(prompt);
}

void TfrmText::SetText(const QString& text)
{
    if (memo_)
        memo_->setPlainText(text);
    else
        lineEdit_->setText(text);
}

QString TfrmText::GetText() const
{
    const QString text = memo_ ? memo_->toPlainText() : lineEdit_->text();
    // Only an empty field falls back: a single space comes back as a space, so a caller cannot
    // tell an emptied field from one holding the prompt.
    return text.isEmpty() ? caption_ : text;
}
