/*
 * Walks a window's Tab chain to pick the control that takes the opening focus. FirstField
 * considers controls that pass both TakesTab and TakesTyping, and stops at the first empty one.
 * FirstFieldOrControl walks again with TakesTab alone when that gives nothing.
 */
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

// isVisibleTo asks whether `w` would show once the window does, so the test also works before the
// window is on screen.
bool TakesTab(const QWidget* w, const QWidget* area, const QWidget* window)
{
    return w->window() == window && (area == window || area->isAncestorOf(w)) && (w->focusPolicy() & Qt::TabFocus)
        && w->isEnabled() && w->isVisibleTo(window);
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
    // The chain is a ring, so the walk ends on coming back to the window. With a filled account
    // before an empty password, it remembers the account, goes on and returns the password.
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if (!TakesTab(w, area, window) || !TakesTyping(w))
            continue;
        if (IsEmpty(w))
            return w;
        if (!first)
            first = w;
    }
    return first;
}

QWidget* FirstFieldOrControl(QWidget* area)
{
    if (QWidget* field = FirstField(area))
        return field;
    QWidget* const window = area->window();
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if (TakesTab(w, area, window))
            return w;
    }
    return nullptr;
}
