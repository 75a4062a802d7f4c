#pragma once
// What a user on a small screen must see of a window as it opens: the window inside the screen,
// its default button in view, and each of its buttons whole on the screen once scrolled to.
#include "tests/app/toplevelwindows.h"

#include <QRect>
#include <QString>

class QWidget;

namespace windowfit {

QString Describe(const QRect& r);

// What the window's frames leave of `w`, in screen coordinates: its rectangle cut by each of
// its parents up to the window (a scroll area's viewport among them).
QRect ClippedOnScreen(const QWidget* w);

// Fails the test for a window outside `room`, a default button not whole on screen as the
// window opens, or a button the user cannot bring whole onto the screen by scrolling; keeps a
// screenshot named `shot` taken as the window opens.
void ExpectFits(QWidget& window, toplevel::Room room, const QString& shot);

}  // namespace windowfit
