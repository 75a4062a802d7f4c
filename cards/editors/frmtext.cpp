#include "cards/editors/frmtext.h"

#include "core/text/restext.h"

#include <QPlainTextEdit>

TfrmText::TfrmText(QWidget* owner) : TFieldEditorDialog(owner, {383, 145}, 12, {56, 100}, {264, 100})
{
    caption_ = LoadCardResText(10038);
    SetTitle(caption_);
    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QStringLiteral("memo"));
    memo_->setGeometry(8, 8, 361, 73);
    memo_->setTabChangesFocus(true);
    memo_->setAccessibleName(windowTitle());
    SetFocusControl(memo_);
}

void TfrmText::SetPrompt(const QString& prompt)
{
    caption_ = prompt;
    SetTitle(prompt);
    memo_->setToolTip(prompt);
    memo_->setPlaceholderText(prompt);
    memo_->setAccessibleName(prompt);
}

void TfrmText::SetText(const QString& text)
{
    memo_->setPlainText(text);
}

QString TfrmText::GetText() const
{
    const QString text = memo_->toPlainText();
    return text.isEmpty() ? caption_ : text;
}
