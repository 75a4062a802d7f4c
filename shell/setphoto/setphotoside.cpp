#include "shell/setphoto/setphotoside.h"

#include "shell/setphoto/photogeometry.h"
#include "shell/setphoto/photoimageitem.h"

#include <QMouseEvent>
#include <QPainter>

Qt::CursorShape CursorForHit(int hit)
{
    switch (hit) {
    case 0: return Qt::SizeAllCursor;
    case 1:
    case 8: return Qt::SizeFDiagCursor;
    case 3:
    case 6: return Qt::SizeBDiagCursor;
    case 2:
    case 7: return Qt::SizeHorCursor;
    case 4:
    case 5: return Qt::SizeVerCursor;
    default: return Qt::ArrowCursor;
    }
}

TSetPhotoSide::TSetPhotoSide(QWidget* parent)
    : QWidget(parent), buffer_(photogeometry::kCanvasSide, photogeometry::kCanvasSide, QImage::Format_RGB32)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setGeometry(0, 0, photogeometry::kCanvasSide, photogeometry::kCanvasSide);
    buffer_.fill(Qt::white);
}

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
    const TDragMoved moved = ::DragStep(*frame_, dragMode_, dx, dy);
    if (OnSelChange)
        OnSelChange(frame_->Left, frame_->Top, frame_->Left + frame_->Width, frame_->Top + frame_->Height);
    return moved;
}

void TSetPhotoSide::PaintBuffer()
{
    QPainter p(&buffer_);
    const QWidget* panel = parentWidget();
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
    dragMode_ = hoverHit_;
    dragging_ = true;
    lastX_ = e->position().toPoint().x();
    lastY_ = e->position().toPoint().y();
}

void TSetPhotoSide::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    hoverHit_ = frame_ ? frame_->HitTest(pos.x(), pos.y()) : -1;
    if (!dragging_) {
        setCursor(CursorForHit(hoverHit_));
        return;
    }
    const int dx = pos.x() - lastX_;
    const int dy = pos.y() - lastY_;
    const TDragMoved moved = DragStep(dx, dy);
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
