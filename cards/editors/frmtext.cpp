#include "cards/editors/frmtext.h"

#include "core/text/restext.h"

#include <QPlainTextEdit>

TfrmText::TfrmText(QWidget* owner) : TFieldEditorDialog(owner, {383, 145}, 12, {56, 100}, {264, 100})
{
    setWindowTitle(LoadCardResText(10038));
    memo1_ = new QPlainTextEdit(this);
    memo1_->setObjectName(QStringLiteral("Memo1"));
    memo1_->setGeometry(8, 8, 361, 73);
    memo1_->setTabChangesFocus(true);
    SetFocusControl(memo1_);
}

void TfrmText::SetPrompt(const QString& prompt)
{
    setWindowTitle(prompt);
    memo1_->setToolTip(prompt);
    memo1_->setPlaceholderText(prompt);
}

void TfrmText::SetText(const QString& text)
{
    memo1_->setPlainText(text);
}

QString TfrmText::GetText() const
{
    const QString text = memo1_->toPlainText();
    return text.isEmpty() ? windowTitle() : text;
}
