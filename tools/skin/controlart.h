#pragma once
#include "tools/skin/skintable.h"

#include <QImage>

class QPainter;
class QRectF;
class QColor;

// Pictures of controls drawn from nothing in the product's colours: label-button grounds
// (button, split), edit grounds (field), check boxes, radio buttons, dots, small arrows
// (chevron, strip), the splitter line and the shadow laid over a dimmed window.

// The whole picture of a row of one of these styles; null for another style.
QImage DrawControlArt(const SkinRow& row);

// A small open arrow ("down", "up", "left", "right") centred in `box`.
void PaintChevron(QPainter& painter, const QRectF& box, const QString& direction, const QColor& ink);
