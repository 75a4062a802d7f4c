/*
 * Turns mouse events into drag steps on the crop frame and paints picture and frame through a back
 * buffer. A move without a button down hit-tests the frame and sets the cursor; a press freezes
 * that hit as the grip, and later moves go to DragStep with it until the release. The frame
 * reports its new rectangle through OnSelChange, while painting waits for update().
 */
#include "shell/setphoto/setphotoside.h"

#include "shell/setphoto/photogeometry.h"
#include "shell/setphoto/photoimageitem.h"

#include <QMouseEvent>
#include <QPainter>

Qt::CursorShape CursorForHit(FrameSpot hit)
{
    switch (hit) {
    case FrameSpot::Inside: return Qt::SizeAllCursor;
    case FrameSpot::TopLeft:
    case FrameSpot::BottomRight: return Qt::SizeFDiagCursor;
    case FrameSpot::BottomLeft:
    case FrameSpot::TopRight: return Qt::SizeBDiagCursor;
    case FrameSpot::Left:
    case FrameSpot::Right: return Qt::SizeHorCursor;
    case FrameSpot::Top:
    case FrameSpot::Bottom: return Qt::SizeVerCursor;
    case FrameSpot::Outside: break;
    }
    return Qt::ArrowCursor;
}

TSetPhotoSide::TSetPhotoSide(QWidget* parent)
    : QWidget(parent), buffer_(photogeometry::kCanvasSide, photogeometry::kCanvasSide, QImage::Format_RGB32)
{
    // The paint covers the whole widget, so Qt need not clear it first, which would flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // Moves must arrive with no button down too, since they supply the hover hit and the cursor.
    setMouseTracking(true);
    setGeometry(0, 0, photogeometry::kCanvasSide, photogeometry::kCanvasSide);
    buffer_.fill(Qt::white);
}

// Defined here, where TPhotoImageItem is complete, as the unique_ptr member needs to delete it.
TSetPhotoSide::~TSetPhotoSide() = default;

void TSetPhotoSide::SetSelection(std::unique_ptr<TSelectedItem> frame)
{
    frame_ = std::move(frame);
    if (frame_)
        frame_->SetLimit(size());
    update();
}

void TSetPhotoSide::SetImageItem(std::unique_ptr<TPhotoImageItem> item)
{
    item_ = std::move(item);
    update();
}

void TSetPhotoSide::resizeEvent(QResizeEvent*)
{
    if (frame_)
        frame_->SetLimit(size());
}

TDragMoved TSetPhotoSide::DragStep(int dx, int dy)
{
    if (!frame_)
        return {};
    const TDragMoved moved = ::DragStep(*frame_, grip_, dx, dy);
    // Runs even when the step moved nothing. Right and bottom are passed as one past the frame's
    // last pixel.
    if (OnSelChange)
        OnSelChange(frame_->Left, frame_->Top, frame_->Left + frame_->Width, frame_->Top + frame_->Height);
    return moved;
}

void TSetPhotoSide::PaintBuffer()
{
    QPainter p(&buffer_);
    const QWidget* panel = parentWidget();
    // The buffer stays 400 x 400; a smaller canvas uses its top left part.
    p.fillRect(QRect(0, 0, width(), height()), panel ? panel->palette().color(QPalette::Window) : QColor(Qt::white));
    if (item_)
        item_->Draw(p);
    if (frame_)
        frame_->Draw(p);
}

void TSetPhotoSide::paintEvent(QPaintEvent*)
{
    PaintBuffer();
    QPainter p(this);
    p.drawImage(QPoint(0, 0), buffer_, QRect(0, 0, width(), height()));
}

void TSetPhotoSide::mousePressEvent(QMouseEvent* e)
{
    // The grip is the hit of the last mouse move, not a new test at the press position.
    grip_ = hoverHit_;
    dragging_ = true;
    lastX_ = e->position().toPoint().x();
    lastY_ = e->position().toPoint().y();
}

void TSetPhotoSide::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    // Updated during a drag as well, but the drag keeps to grip_, so crossing another handle does
    // not change what is being resized.
    hoverHit_ = frame_ ? frame_->HitTest(pos.x(), pos.y()) : FrameSpot::Outside;
    if (!dragging_) {
        setCursor(CursorForHit(hoverHit_));
        return;
    }
    const int dx = pos.x() - lastX_;
    const int dy = pos.y() - lastY_;
    const TDragMoved moved = DragStep(dx, dy);
    // An unused axis keeps its last point: inside the frame, a move of 3 pixels does nothing, and
    // 2 more make dx 5, which is applied in full.
    if (moved.x)
        lastX_ += dx;
    if (moved.y)
        lastY_ += dy;
    if (moved.x || moved.y)
        update();
}

void TSetPhotoSide::mouseReleaseEvent(QMouseEvent*)
{
    dragging_ = false;
}
