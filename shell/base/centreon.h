#pragma once
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// The available area of the screen `window` opens on: that of its owner's window when that is on
// screen, else of the active window, else of the owner's screen, else of the primary screen.
QRect OpeningScreenArea(const QWidget* window, const QWidget* owner);

// The top-left corner that centres a window of `size` (its frame included) on `owner`'s
// window when that is on screen, else on the active window, else on the screen; the window is
// kept inside the available area of the screen it lands on.
QPoint CentredPosition(const QWidget* window, const QWidget* owner, const QSize& size);

// Marks `window` to be centred on its owner when it is first shown, whatever its position now.
void CentreWhenShown(QWidget* window);
bool CentresWhenShown(const QWidget* window);
