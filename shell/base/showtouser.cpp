#include "shell/base/showtouser.h"

#include <QWidget>
#include <QWindow>

namespace {

// Set while the window manager may hold an iconic hint for the window that Qt has not replaced.
constexpr char kIconicHint[] = "tesvIconicHint";

}  // namespace

void ShowToUser(QWidget* window)
{
    if (window->property(kIconicHint).toBool()) {
        if (!window->isVisible() && window->windowHandle()) {
            window->windowHandle()->destroy();
            window->setProperty(kIconicHint, false);
        } else if (window->isMinimized()) {
            // Restored below by Qt, which writes the hint anew.
            window->setProperty(kIconicHint, false);
        }
    }
    // Cleared before the window is mapped: a window shown while still minimised is mapped
    // iconic, and a window manager may keep it so when asked right after to restore it.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

void MinimiseWindow(QWidget* window)
{
    window->setProperty(kIconicHint, true);
    window->showMinimized();
}
