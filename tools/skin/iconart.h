#pragma once
#include "tools/skin/skintable.h"

#include <QColor>
#include <QImage>
#include <QRectF>

class QPainter;

// Pictures made from Breeze icons: the icon drawn in one colour (glyph), as Breeze colours it
// (colour), white on a rounded ground (badge, area) or on a circle (round).

// A transparent picture of `size` logical pixels, ready to paint on: at the art scale, with as
// many pixels per logical pixel, so the drawing code works in logical pixels whatever the scale.
QImage Canvas(const QSize& size);

// The scale every canvas is made at: 1, or 2 for the pictures of a 2x screen ("<name>@2x.png").
void SetArtScale(int scale);

// The SVG file of a Breeze icon ("actions/22/view-refresh") below the theme root.
QString BreezeFile(const QString& root, const QString& icon);

// Draws an SVG icon into `box` in a single colour (its own shapes, flattened to `colour`).
// `weight` widens every stroke by that many pixels on each side: a 22-pixel icon drawn three
// times its size keeps lines too thin for a large button otherwise.
void PaintGlyph(QPainter& painter, const QString& svgFile, const QRectF& box, const QColor& colour, int weight = 0);

// The nominal pixel size of a Breeze icon path ("actions/22/x" gives 22), 0 when it has none.
int NominalSize(const QString& icon);

// The whole picture of a row of one of the styles above; null for another style.
QImage DrawIconArt(const SkinRow& row, const QString& breezeRoot);

// The product's mark (a card with a portrait and two lines) in one colour, fitted into `box`.
void PaintBrandMark(QPainter& painter, const QRectF& box, const QColor& ink);
