#include "chat/emojipanel/emojisheet.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

const QColor kFrameFill(0x2F, 0x80, 0xED, 40);
const QColor kFrameLine(0x2F, 0x80, 0xED);

}  // namespace

TEmojiSheet::TEmojiSheet(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
}

void TEmojiSheet::SetSheet(const QPixmap& sheet, int count)
{
    sheet_ = sheet;
    count_ = count;
    hover_ = {-1, -1};
    setFixedSize(sheet.deviceIndependentSize().toSize());
    update();
}

bool TEmojiSheet::HoverFrameVisible() const
{
    return hover_.x() >= 0 && hover_.y() >= 0 && hover_.x() < kColumns && hover_.y() * kColumns + hover_.x() < count_;
}

void TEmojiSheet::HoverAt(QPoint pos)
{
    // Division toward zero, as the cell of a point left of or above the sheet is no cell.
    const QPoint cell = (pos.x() < 0 || pos.y() < 0) ? QPoint(-1, -1) : QPoint(pos.x() / kCell, pos.y() / kCell);
    if (cell != hover_) {
        hover_ = cell;
        update();
    }
}

void TEmojiSheet::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect frame(hover_.x() * kCell, hover_.y() * kCell, kCell, kCell);
    if (HoverFrameVisible())
        p.fillRect(frame, kFrameFill);
    p.drawPixmap(0, 0, sheet_);
    if (HoverFrameVisible()) {
        p.setPen(kFrameLine);
        p.drawRect(frame.adjusted(0, 0, -1, -1));
    }
}

void TEmojiSheet::mouseMoveEvent(QMouseEvent* e)
{
    HoverAt(e->position().toPoint());
    QWidget::mouseMoveEvent(e);
}

void TEmojiSheet::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !rect().contains(e->position().toPoint()))
        return QWidget::mouseReleaseEvent(e);
    HoverAt(e->position().toPoint());
    if (HoverFrameVisible())
        emit Picked(hover_.y() * kColumns + hover_.x());
}

void TEmojiSheet::leaveEvent(QEvent* e)
{
    HoverAt({-1, -1});
    QWidget::leaveEvent(e);
}
