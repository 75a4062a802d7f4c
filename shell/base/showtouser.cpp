#include "shell/base/showtouser.h"

#include <QWidget>

void ShowToUser(QWidget* window)
{
    // Cleared before the window is mapped: a window shown while still minimised is mapped
    // iconic, and a window manager may keep it so when asked right after to restore it.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}
