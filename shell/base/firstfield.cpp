#include "shell/base/firstfield.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

bool TakesTyping(QWidget* w)
{
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return !edit->isReadOnly();
    if (auto* edit = qobject_cast<QTextEdit*>(w))
        return !edit->isReadOnly();
    if (auto* edit = qobject_cast<QPlainTextEdit*>(w))
        return !edit->isReadOnly();
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return combo->isEditable();
    return qobject_cast<QAbstractSpinBox*>(w) != nullptr;
}

bool IsEmpty(QWidget* w)
{
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return edit->text().isEmpty();
    if (auto* edit = qobject_cast<QTextEdit*>(w))
        return edit->document()->isEmpty();
    if (auto* edit = qobject_cast<QPlainTextEdit*>(w))
        return edit->document()->isEmpty();
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return combo->currentText().isEmpty();
    // A spin box always holds a number.
    return false;
}

}  // namespace

QWidget* FirstField(QWidget* area)
{
    QWidget* const window = area->window();
    QWidget* first = nullptr;
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if (w->window() != window || (area != window && !area->isAncestorOf(w)))
            continue;
        if (!(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled() || !w->isVisibleTo(window) || !TakesTyping(w))
            continue;
        if (IsEmpty(w))
            return w;
        if (!first)
            first = w;
    }
    return first;
}
