/*
 * Enter and leave events flip a hover flag and ask for a repaint, and painting draws the hover
 * picture only while that flag is set. Otherwise the button adds no picture of its own.
 */
#include "cards/designer/palettebutton.h"

#include "cards/designer/cardpalette.h"

#include <QPainter>

TPaletteButton::TPaletteButton(const QImage& hover, int kind, const QString& caption, QWidget* parent)
    : TFocusFrameButton(parent), hover_(hover), kind_(kind)
{
    resize(kPaletteButtonWidth, kPaletteButtonHeight);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // The caption is part of the column's picture, so the button carries it only as its name.
    setAccessibleName(caption);
}

void TPaletteButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (hovered_)
        painter.drawImage(QPoint(0, 0), hover_);
    // Painted after the picture, so the frame stays visible on a button that is hovered and
    // focused.
    if (FocusFrameShown())
        PaintFocusFrame(painter, this, rect().adjusted(1, 1, -1, -1));
}

void TPaletteButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    hovered_ = true;
    update();
}

void TPaletteButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    hovered_ = false;
    update();
}
