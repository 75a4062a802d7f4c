/*
 * Decides when keyboard focus is marked, and draws the mark. TFocusFrameButton passes its focus
 * events to KeepsFocusFrame, which makes the new flag from the old one and the event's reason;
 * PaintFocusFrame checks the last input again when it draws.
 */
#include "shell/base/focusframebutton.h"

#include "shell/base/keypress.h"
#include "shell/base/lastinput.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>

bool KeepsFocusFrame(bool shown, QFocusEvent* e)
{
    const bool byKey = LastInputWasKey();
    // Losing the focus leaves the flag alone, so a window that becomes active again can still show
    // the mark it had.
    if (!e->gotFocus())
        return shown;
    switch (e->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::MenuBarFocusReason: return true;
    case Qt::MouseFocusReason: return false;
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason: return shown || byKey;
    default: return byKey;
    }
}

void PaintFocusFrame(QPainter& painter, const QWidget*, const QRect& area)
{
    // The mark follows the keyboard: after a press of the mouse no control draws it, until
    // the next key (the watch repaints the focused control on either change).
    if (area.width() < 2 || area.height() < 2 || !LastInputWasKey())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(kFocusRingDark, 0));
    // The outline reaches one pixel past the rectangle's width and height: a 20 by 20 area needs a
    // 19 by 19 rectangle to stay inside.
    painter.drawRect(area.adjusted(0, 0, -1, -1));
    if (area.width() > 4 && area.height() > 4) {
        painter.setPen(QPen(kFocusRingLight, 0));
        painter.drawRect(area.adjusted(1, 1, -2, -2));
    }
    painter.restore();
}

void TFocusFrameButton::keyPressEvent(QKeyEvent* e)
{
    // Not handed to the base class, so the event stays accepted and a parent dialog does not act
    // on the same key.
    if (IsEnterKey(e)) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(e);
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
