#include "shell/controls/framedmemo.h"

#include <QPainter>
#include <QPen>

TFramedMemo::TFramedMemo(QWidget* parent) : QPlainTextEdit(parent)
{
    setFrameShape(QFrame::NoFrame);
    setViewportMargins(2, 2, 2, 2);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

// The field's own paint (its text area paints apart): the frame goes over the filled ground.
bool TFramedMemo::event(QEvent* e)
{
    const bool handled = QPlainTextEdit::event(e);
    if (e->type() == QEvent::Paint) {
        QPainter painter(this);
        // The line the style draws around a text field, from the window's colour.
        QPen pen(palette().color(QPalette::Window).darker(140).lighter(108));
        pen.setCosmetic(true);
        painter.setPen(pen);
        painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
    return handled;
}
