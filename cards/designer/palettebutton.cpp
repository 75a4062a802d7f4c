#include "cards/designer/palettebutton.h"

#include "cards/designer/cardpalette.h"

#include <QMouseEvent>

TPaletteButton::TPaletteButton(const QImage& hover, int kind, QWidget* parent)
    : QLabel(parent), hover_(hover), kind_(kind)
{
    resize(kPaletteButtonWidth, kPaletteButtonHeight);
    setCursor(Qt::PointingHandCursor);
}

void TPaletteButton::enterEvent(QEnterEvent* event)
{
    QLabel::enterEvent(event);
    setPixmap(QPixmap::fromImage(hover_));
}

void TPaletteButton::leaveEvent(QEvent* event)
{
    QLabel::leaveEvent(event);
    clear();
}

void TPaletteButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick)
        OnClick(kind_);
}
