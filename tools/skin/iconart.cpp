/*
 * Turns SVG icons into skin pictures and supplies the canvas that the other skin drawings share.
 * DrawIconArt picks by the row's style: a glyph in one ink, an icon in its own colours, or a white
 * icon on a badge, area or round ground. One-colour icons go through PaintGlyph, which keeps only
 * their coverage, and PaintIcon adds the choice of the brand mark and a stroke weight. Canvas
 * reads the scale stored by SetArtScale, so the scale has to be set before the first picture is
 * drawn.
 */
#include "tools/skin/iconart.h"

#include "tools/skin/skincolours.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

#include <cmath>

namespace {
// Image pixels for each unit of a row's size, shared by all later calls of Canvas.
int g_artScale = 1;
}  // namespace

// Pictures already made keep their old scale. The scale has to be at least 1, since 0 would make
// Canvas return a null image.
void SetArtScale(int scale)
{
    g_artScale = scale;
}

// Drawing code works in the row's units whatever the scale: at scale 2 a 24 x 24 row becomes 48 x
// 48 pixels with a device pixel ratio of 2, and a painter on it still sees 24 x 24.
QImage Canvas(const QSize& size)
{
    QImage image(size * g_artScale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(g_artScale);
    // A new QImage holds undefined pixels, so it has to be cleared before anything is blended onto
    // it.
    image.fill(Qt::transparent);
    return image;
}

QString BreezeFile(const QString& root, const QString& icon)
{
    return root + '/' + icon + QStringLiteral(".svg");
}

// Reads the size from the middle of a three-part name: "actions/22/name" gives 22. A name with
// another number of parts, or a middle that is not a number, gives 0, which callers take as
// unknown.
int NominalSize(const QString& icon)
{
    const QStringList parts = icon.split('/');
    return parts.size() == 3 ? parts[1].toInt() : 0;
}

void PaintGlyph(QPainter& painter, const QString& svgFile, const QRectF& box, const QColor& colour, int weight)
{
    QSvgRenderer svg(svgFile);
    // Rounded up, so that a box with a fractional side is not cut off; the icon itself is still
    // rendered at the exact box size.
    const QSize pixels(int(std::ceil(box.width())), int(std::ceil(box.height())));
    QImage drawn = Canvas(pixels);
    {
        // The inner block ends this painter, so the icon is complete before it is copied.
        QPainter p(&drawn);
        p.setRenderHint(QPainter::Antialiasing);
        svg.render(&p, QRectF(QPointF(0, 0), box.size()));
    }
    // Gathers the shifted copies: weight 0 gives one, weight 1 gives five (the centre and its four
    // neighbours), weight 2 gives thirteen. Shifts are in units, so strokes thicken alike at each
    // scale; what passes the canvas edge is cut off.
    QImage shape = Canvas(pixels);
    {
        QPainter p(&shape);
        // Copies shifted within a disc of radius `weight` widen every stroke alike.
        for (int dy = -weight; dy <= weight; ++dy)
            for (int dx = -weight; dx <= weight; ++dx)
                if (dx * dx + dy * dy <= weight * weight)
                    p.drawImage(QPoint(dx, dy), drawn);
        // Only the icon's coverage is kept: every shape becomes the one colour.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(shape.rect(), colour);
    }
    painter.drawImage(box.topLeft(), shape);
}

namespace {

// The box of a glyph inside a picture: the icon's own size when it fits (sharpest), else
// scaled down to the picture; centred on whole pixels.
QRectF GlyphBox(const QSize& picture, const QString& icon)
{
    const int room = std::min(picture.width(), picture.height());
    const int nominal = NominalSize(icon);
    // In a 30 x 24 picture the room is 24: an icon of 16 stays 16 and sits at (7, 4), one of 32 is
    // drawn at 24 and sits at (3, 0). An icon of unknown size fills the room.
    const int side = nominal > 0 && nominal <= room ? nominal : room;
    return QRectF((picture.width() - side) / 2, (picture.height() - side) / 2, side, side);
}

void PaintIcon(QPainter& painter, const QString& root, const QString& icon, const QRectF& box, const QColor& ink)
{
    // A marker in place of an icon name: the mark is drawn by code and no file is read.
    if (icon == QLatin1String("@brand")) {
        PaintBrandMark(painter, box, ink);
        return;
    }
    // One pixel of weight for each whole multiple of its own size beyond the first.
    const int nominal = NominalSize(icon);
    // An icon of 16 in a box of 56 gives int(3.5) - 1 = 2; in a box of 20 it gives 0. The max
    // covers boxes smaller than the icon, and the test for nominal avoids dividing by zero.
    const int weight = nominal > 0 ? std::max(0, int(box.width() / nominal) - 1) : 0;
    PaintGlyph(painter, BreezeFile(root, icon), box, ink, weight);
}

QImage DrawGlyphRow(const SkinRow& row, const QString& root)
{
    QImage image = Canvas(row.size);
    QPainter p(&image);
    const QColor ink = skin::GlyphColour(row.state, row.tone);
    if (row.state == QLatin1String("down")) {
        // A pressed button sinks into a faint ground of its colour; the darker glyph alone
        // is hard to tell from the one at rest.
        QColor ground = ink;
        // 40 of 255, about 16 percent.
        ground.setAlpha(40);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(ground);
        p.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(row.size)), 3, 3);
    }
    PaintGlyph(p, BreezeFile(root, row.source), GlyphBox(row.size, row.source), ink);
    return image;
}

QImage DrawColourRow(const SkinRow& row, const QString& root)
{
    QImage image = Canvas(row.size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Rendered directly, without PaintGlyph, which would flatten the icon to one colour.
    QSvgRenderer(BreezeFile(root, row.source)).render(&p, GlyphBox(row.size, row.source));
    return image;
}

// A rounded ground lit from above: a lighter top fading into the colour.
void PaintGround(QPainter& p, const QRectF& box, qreal radius, const QColor& colour)
{
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0, colour.lighter(112));
    fill.setColorAt(1, colour);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(box, radius, radius);
}

QImage DrawBadgeRow(const SkinRow& row, const QString& root)
{
    QImage image = Canvas(row.size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(QPointF(0, 0), QSizeF(row.size));
    PaintGround(p, box, box.width() / 5, skin::ToneColour(row.tone));
    // In a 50 x 50 badge the icon is 28 and starts at 11.
    const qreal side = std::round(box.width() * 0.56);
    PaintIcon(p, root, row.source, QRectF((box.width() - side) / 2, (box.height() - side) / 2, side, side), Qt::white);
    return image;
}

// A start-window area button: the area's icon in the upper part; the window writes the
// area's name in white over the lower part.
QImage DrawAreaRow(const SkinRow& row, const QString& root)
{
    QImage image = Canvas(row.size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(QPointF(0, 0), QSizeF(row.size));
    const QColor ground = row.state == QLatin1String("hover") ? skin::kHoverBlue
        : row.state == QLatin1String("down")                  ? skin::kDarkBlue
                                                              : skin::kBlue;
    // The inset of 1 leaves a clear rim. The hover outline, 2 wide at an inset of 2, covers units
    // 1 to 3 and so follows the ground's outer edge.
    PaintGround(p, box.adjusted(1, 1, -1, -1), 10, ground);
    if (row.state == QLatin1String("hover")) {
        p.setPen(QPen(QColor(255, 255, 255, 150), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box.adjusted(2, 2, -2, -2), 9, 9);
    }
    const qreal side = std::round(box.width() * 0.42);
    // Pressing moves the icon down by 2. In a 100 x 120 button the icon is 42 wide, starts at x 29
    // and has its top at 19, or 21 when pressed.
    const qreal top = std::round(box.height() * 0.16) + (row.state == QLatin1String("down") ? 2 : 0);
    PaintIcon(p, root, row.source, QRectF((box.width() - side) / 2, top, side, side), Qt::white);
    return image;
}

QImage DrawRoundRow(const SkinRow& row, const QString& root)
{
    QImage image = Canvas(row.size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(QPointF(0, 0), QSizeF(row.size)).adjusted(1, 1, -1, -1);
    // Half the width as radius makes a square box a circle.
    PaintGround(p, box, box.width() / 2, skin::ToneColour(row.tone));
    const qreal side = std::round(box.width() * 0.5);
    // Calls PaintGlyph directly, so row.source has to name an icon file here; "@brand" is
    // understood by PaintIcon only. The corner is rounded to whole units: in a 20 x 20 row the
    // icon is 9 and starts at 6 instead of 5.5.
    PaintGlyph(
        p, BreezeFile(root, row.source),
        QRectF(std::round((row.size.width() - side) / 2), std::round((row.size.height() - side) / 2), side, side),
        Qt::white);
    return image;
}

}  // namespace

QImage DrawIconArt(const SkinRow& row, const QString& breezeRoot)
{
    if (row.style == QLatin1String("glyph"))
        return DrawGlyphRow(row, breezeRoot);
    if (row.style == QLatin1String("colour"))
        return DrawColourRow(row, breezeRoot);
    if (row.style == QLatin1String("badge"))
        return DrawBadgeRow(row, breezeRoot);
    if (row.style == QLatin1String("area"))
        return DrawAreaRow(row, breezeRoot);
    if (row.style == QLatin1String("round"))
        return DrawRoundRow(row, breezeRoot);
    return {};
}

// Draws an outlined card with a head and shoulders at the left and three text bars at the right.
// The sizes derive from the box's width; its height serves only for centring, so the box needs at
// least 5/7 of its width in height to hold the card.
void PaintBrandMark(QPainter& p, const QRectF& box, const QColor& ink)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // A card 7:5, centred in the box.
    const qreal w = box.width(), h = w * 5 / 7;
    const QRectF card(box.left(), box.top() + (box.height() - h) / 2, w, h);
    const qreal line = std::max<qreal>(1.0, w / 14);
    p.setPen(QPen(ink, line));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(card.adjusted(line / 2, line / 2, -line / 2, -line / 2), w / 12, w / 12);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    const qreal r = h * 0.16;
    const QPointF head(card.left() + w * 0.3, card.top() + h * 0.4);
    p.drawEllipse(head, r, r);
    QPainterPath shoulders;
    shoulders.addRoundedRect(QRectF(head.x() - r * 1.6, head.y() + r * 1.2, r * 3.2, r * 1.6), r * 0.8, r * 0.8);
    // Keeps the shoulders off the outline at small sizes, where the line stays at its least width
    // of 1: on a card 8 wide the shoulders would start at 0.94, inside the line.
    p.drawPath(shoulders.intersected([&] {
        QPainterPath inside;
        inside.addRect(card.adjusted(line, line, -line, -line));
        return inside;
    }()));
    // At least 1 high, so the bars do not vanish on small cards; a card 50 high gets bars of 4.5.
    const qreal bar = std::max<qreal>(1.0, h * 0.09);
    p.drawRoundedRect(QRectF(card.left() + w * 0.52, card.top() + h * 0.3, w * 0.34, bar), bar / 2, bar / 2);
    p.drawRoundedRect(QRectF(card.left() + w * 0.52, card.top() + h * 0.5, w * 0.26, bar), bar / 2, bar / 2);
    p.drawRoundedRect(QRectF(card.left() + w * 0.52, card.top() + h * 0.68, w * 0.3, bar), bar / 2, bar / 2);
    p.restore();
}
