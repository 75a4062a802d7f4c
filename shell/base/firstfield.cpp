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

}  // namespace

QWidget* FirstField(QWidget* window)
{
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if (w->window() == window && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
            w->isVisibleTo(window) && TakesTyping(w))
            return w;
    }
    return nullptr;
}
