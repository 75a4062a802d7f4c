/*
 * Paints a canvas image unscaled at the top left on white and passes mouse events, in widget
 * coordinates, to whichever callbacks are set. It keeps no selection of its own: what a drag means
 * is left to the callbacks, and a new picture comes in through SetCanvas.
 */
#include "cards/picture/picturearea.h"

#include <QMouseEvent>
#include <QPainter>

TPictureArea::TPictureArea(QWidget* parent) : QWidget(parent)
{
    // Without tracking Qt reports moves only while a button is held; with it OnMove also runs on
    // plain hovering.
    setMouseTracking(true);
}

void TPictureArea::SetCanvas(QImage canvas)
{
    canvas_ = std::move(canvas);
    update();
}

void TPictureArea::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (!canvas_.isNull())
        p.drawImage(0, 0, canvas_);
}

void TPictureArea::mousePressEvent(QMouseEvent* e)
{
    // OnPress is not told which button went down; only OnRelease receives the button.
    if (OnPress)
        OnPress(e->position().toPoint());
}

void TPictureArea::mouseMoveEvent(QMouseEvent* e)
{
    if (OnMove)
        OnMove(e->position().toPoint());
}

void TPictureArea::mouseReleaseEvent(QMouseEvent* e)
{
    if (OnRelease)
        OnRelease(e->button(), e->position().toPoint());
}

void TPictureArea::mouseDoubleClickEvent(QMouseEvent*)
{
    // The second press of a double click starts no new selection.
    if (OnDoubleClick)
        OnDoubleClick();
}
