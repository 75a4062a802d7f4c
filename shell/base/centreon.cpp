/*
 * Chooses the screen and position a window opens at, and trims a size to whole device pixels.
 * OpeningScreenArea and CentredPosition both start from Reference, so the centre and the limits
 * follow the same window. CentreWhenShown moves nothing: it leaves a dynamic property on the
 * window for CentresWhenShown to read.
 */
#include "shell/base/centreon.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

const char* const kCentreWhenShown = "tesvCentreWhenShown";

// Null when `w` sits in `self`, so a window is never centred on itself, or when its window is
// hidden or minimised.
const QWidget* OnScreen(const QWidget* w, const QWidget* self)
{
    const QWidget* top = w ? w->window() : nullptr;
    return top && top != self && top->isVisible() && !top->isMinimized() ? top : nullptr;
}

// The window `window` is centred on: its owner's when that is on screen, else the active one.
const QWidget* Reference(const QWidget* window, const QWidget* owner)
{
    const QWidget* reference = OnScreen(owner, window);
    return reference ? reference : OnScreen(QApplication::activeWindow(), window);
}

}  // namespace

QRect OpeningScreenArea(const QWidget* window, const QWidget* owner)
{
    const QWidget* reference = Reference(window, owner);
    QScreen* screen = reference ? reference->screen() : nullptr;
    if (!screen && owner)
        screen = owner->screen();
    if (!screen)
        screen = QApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QPoint CentredPosition(const QWidget* window, const QWidget* owner, const QSize& size)
{
    const QWidget* reference = Reference(window, owner);
    const QRect available = OpeningScreenArea(window, owner);
    const QRect area = reference ? reference->frameGeometry() : available;
    if (area.isEmpty())
        return window->pos();
    QRect placed(area.center() - QPoint(size.width() / 2, size.height() / 2), size);
    if (!available.isEmpty()) {
        // Larger than the screen: its top-left corner stays visible.
        placed.moveRight(std::min(placed.right(), available.right()));
        placed.moveBottom(std::min(placed.bottom(), available.bottom()));
        // Left and top come last, so they win: 1200 pixels centred on a 1000-wide screen at 0 go
        // to -200 by the right edge, then back to 0.
        placed.moveLeft(std::max(placed.left(), available.left()));
        placed.moveTop(std::max(placed.top(), available.top()));
    }
    return placed.topLeft();
}

void CentreWhenShown(QWidget* window)
{
    window->setProperty(kCentreWhenShown, true);
}

bool CentresWhenShown(const QWidget* window)
{
    return window->property(kCentreWhenShown).toBool();
}

QSize FittingSize(QSize logical, qreal ratio)
{
    if (std::floor(ratio) == ratio)
        return logical;
    const auto fit = [ratio](int length) {
        // The right side is the fewest device pixels that round to `length`: at 1.5, 1067 takes
        // 1600.5, over 1600, and becomes 1066; 720 takes 1080, not over 1080, and stays.
        return length * ratio > std::ceil((length - 0.5) * ratio) ? length - 1 : length;
    };
    return {fit(logical.width()), fit(logical.height())};
}
