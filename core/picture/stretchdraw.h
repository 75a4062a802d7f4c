#pragma once
#include <QColor>

class QImage;
class QPainter;

// Draws `graphic` stretched into (left, top)-(right, bottom), right and bottom exclusive,
// with smooth (halftone) scaling. Transparent parts of the picture show `background`,
// as if the picture had first been drawn onto a bitmap filled with that colour.
// A null graphic or an empty rectangle draws nothing.
void StretchDrawGraphic(QPainter& painter, int left, int top, int right, int bottom, const QImage& graphic,
                        const QColor& background);
