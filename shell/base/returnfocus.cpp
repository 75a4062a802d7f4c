/*
 * Picks a window to activate after another one closes, then a control in it to focus. ReturnFocus
 * asks ReturnWindow for the window and does nothing when it gets null. Remembered controls must
 * pass CanTakeFocus against that window before FirstFieldOrControl is tried as the last resort.
 */
#include "shell/base/returnfocus.h"

#include "shell/base/firstfield.h"

#include <QApplication>
#include <QWidget>

namespace {

bool OnScreen(const QWidget* top)
{
    return top && top->isVisible() && !top->isMinimized();
}

bool CanTakeFocus(const QWidget* w, const QWidget* top)
{
    return w && w->window() == top && w->isVisibleTo(top) && w->isEnabled() && w->focusPolicy() != Qt::NoFocus;
}

}  // namespace

QWidget* ReturnWindow(const QWidget* closing)
{
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != closing && OnScreen(modal))
        return modal;
    // The parent may be a control inside a window, so each step goes through window() before
    // climbing to the next owner.
    for (const QWidget* owner = closing->parentWidget(); owner; owner = owner->window()->parentWidget()) {
        if (OnScreen(owner->window()))
            return owner->window();
    }
    for (QWidget* top : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = top->windowType();
        if (top != closing && OnScreen(top) && (type == Qt::Window || type == Qt::Dialog))
            return top;
    }
    return nullptr;
}

void ReturnFocus(const QWidget* closing, QWidget* lastFocus)
{
    QWidget* top = ReturnWindow(closing);
    if (!top)
        return;
    // lastFocus may be null but must not dangle, since CanTakeFocus dereferences it.
    QWidget* focus = CanTakeFocus(lastFocus, top) ? lastFocus : nullptr;
    if (!focus && CanTakeFocus(top->focusWidget(), top))
        focus = top->focusWidget();
    if (!focus)
        focus = FirstFieldOrControl(top);
    // Set before the activation arrives: the window hands the focus to it on activation.
    if (focus)
        focus->setFocus(Qt::ActiveWindowFocusReason);
    top->activateWindow();
}
