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

// The logical size whose device pixels fit in the screen's. At a fractional scale the screen's
// logical size is rounded up (1600 pixels at 1.5 are 1066.67, given out as 1067), and a window
// of that size would take 1601: a window of one logical pixel less fits.
QSize FittingSize(QSize logical, qreal ratio);
