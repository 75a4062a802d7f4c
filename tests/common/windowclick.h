#pragma once
#include <QPoint>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <optional>

namespace testsupport {

// Clicks where `widget` shows (its centre, or `at` in its own coordinates) through its window,
// as the window system delivers a user's click: the widget under the point takes it, a caption
// laid over a picture as well as a child over its parent, and what that widget ignores goes on
// to its parents. QTest::mouseClick on a widget skips both steps.
inline void ClickWhereSeen(QWidget* widget, Qt::MouseButton button = Qt::LeftButton, std::optional<QPoint> at = {})
{
    QWidget* top = widget->window();
    const QPoint point = widget->mapTo(top, at.value_or(widget->rect().center()));
    QTest::mouseClick(top->windowHandle(), button, {}, point);
}

}  // namespace testsupport
