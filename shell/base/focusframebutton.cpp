#include "shell/base/focusframebutton.h"

#include <QFocusEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

bool KeepsFocusFrame(bool shown, QFocusEvent* e)
{
    switch (e->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
        return e->gotFocus();
    case Qt::ActiveWindowFocusReason:
        return shown;
    default:
        return false;
    }
}

void PaintFocusFrame(QPainter& painter, const QWidget* control, const QRect& area)
{
    QStyleOptionFocusRect frame;
    frame.initFrom(control);
    frame.rect = area;
    control->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, control);
}

void TFocusFrameButton::focusInEvent(QFocusEvent* e)
{
    focusFrame_ = KeepsFocusFrame(focusFrame_, e);
    QAbstractButton::focusInEvent(e);
}

void TFocusFrameButton::focusOutEvent(QFocusEvent* e)
{
    focusFrame_ = KeepsFocusFrame(focusFrame_, e);
    QAbstractButton::focusOutEvent(e);
}
