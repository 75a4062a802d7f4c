/*
 * Keeps a hint in an edit as real text and tells it apart from input by comparing the two. Focus
 * events swap the hint out and in, and each text change leads to Colour, which picks the colour
 * from what the edit then holds. Callers should read through Text(), since the edit itself returns
 * the hint.
 */
#include "groups/placeholdertext.h"

#include "shell/base/formdraft.h"

#include <QEvent>
#include <QLineEdit>
#include <QTextEdit>

namespace {
const QColor kHint{153, 153, 153};
}

// The edit becomes the parent and deletes this object with it; it must not be null.
TPlaceholderText::TPlaceholderText(QWidget* edit, const QString& hint) : QObject(edit), edit_(edit), hint_(hint)
{
    edit_->installEventFilter(this);
    edit_->setProperty(TFormDraft::kHintProperty, hint_);
    if (auto* line = qobject_cast<QLineEdit*>(edit_))
        connect(line, &QLineEdit::textChanged, this, &TPlaceholderText::Colour);
    else if (auto* text = qobject_cast<QTextEdit*>(edit_))
        connect(text, &QTextEdit::textChanged, this, &TPlaceholderText::Colour);
    // Replaces whatever the edit held before.
    SetEditText(hint_);
}

QString TPlaceholderText::Text() const
{
    const QString text = EditText();
    return text == hint_ ? QString() : text;
}

bool TPlaceholderText::eventFilter(QObject* watched, QEvent* event)
{
    // A widget that has the focus when it is deleted loses it in QWidget's destructor, when it is
    // no longer a line or text edit: such an edit is left alone.
    if (watched != edit_ || !(qobject_cast<QLineEdit*>(edit_) || qobject_cast<QTextEdit*>(edit_)))
        return QObject::eventFilter(watched, event);
    // Compares the whole text, so input that merely contains the hint stays.
    if (event->type() == QEvent::FocusIn && EditText() == hint_)
        SetEditText(QString());
    else if (event->type() == QEvent::FocusOut && EditText().isEmpty())
        SetEditText(hint_);
    return QObject::eventFilter(watched, event);
}

QString TPlaceholderText::EditText() const
{
    if (const auto* line = qobject_cast<const QLineEdit*>(edit_))
        return line->text();
    if (const auto* text = qobject_cast<const QTextEdit*>(edit_))
        return text->toPlainText();
    return QString();
}

void TPlaceholderText::SetEditText(const QString& text)
{
    if (auto* line = qobject_cast<QLineEdit*>(edit_))
        line->setText(text);
    else if (auto* edit = qobject_cast<QTextEdit*>(edit_))
        edit->setPlainText(text);
    // Called directly too, as setting an unchanged text may emit no signal.
    Colour();
}

void TPlaceholderText::Colour()
{
    QPalette p = edit_->palette();
    const QColor colour = EditText() == hint_ ? kHint : QColor(Qt::black);
    // Spares the edit a palette change at every keystroke.
    if (p.color(QPalette::Text) == colour)
        return;
    p.setColor(QPalette::Text, colour);
    edit_->setPalette(p);
}
