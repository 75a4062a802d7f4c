/*
 * Draws buttons, fields, check marks, arrows and similar control pictures from plain shapes, with
 * no picture files. DrawControlArt looks up the row's style and calls one drawing function, which
 * reads the row's size and, where it matters, its state, tone and source. The functions paint on a
 * transparent Canvas, except that DrawSplit paints over the finished image of DrawButton. Arrows
 * go through PaintChevron, with row.source as the direction. Coordinates are in the row's units;
 * Canvas applies the art scale, so that scale has to be set before drawing.
 */
#include "tools/skin/controlart.h"

#include "tools/skin/iconart.h"
#include "tools/skin/skincolours.h"

#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

// States are compared as exact text, so a state that a drawing does not ask for falls through to
// its look at rest.
bool Is(const SkinRow& row, const char* state)
{
    return row.state == QLatin1String(state);
}

QRectF Inner(const SkinRow& row, qreal inset)
{
    return QRectF(QPointF(0, 0), QSizeF(row.size)).adjusted(inset, inset, -inset, -inset);
}

// Grounds of label buttons: the window writes the caption over them.
QImage DrawButton(const SkinRow& row)
{
    QImage image = Canvas(row.size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = Inner(row, 0.5);
    // White buttons have their own set of greys and blues; the other tones derive their whole
    // ground from the one tone colour.
    const bool light = row.tone == QLatin1String("white");
    QColor top, bottom, border;
    if (light) {
        top = Is(row, "hover") ? QColor(236, 245, 252) : Is(row, "down") ? QColor(214, 228, 240) : Qt::white;
        bottom = Is(row, "down") ? QColor(226, 236, 245) : QColor(238, 239, 240);
        border = Is(row, "hover") ? skin::kBlue : Is(row, "down") ? skin::kDarkBlue : skin::kLine;
        if (Is(row, "off"))
            top = bottom = QColor(244, 244, 244), border = QColor(218, 218, 218);
    } else {
        // The captions written over a toned ground are white: no part of the ground is lighter
        // than the tone itself, and a hovered ground darkens, so they keep 4.5:1 everywhere.
        const QColor tone = skin::ToneColour(row.tone);
        top = Is(row, "hover") ? tone.darker(112) : Is(row, "down") ? tone.darker(135) : tone;
        // darker(100) leaves a colour as it is, so a pressed ground is flat at tone.darker(135),
        // while the rest and hover grounds run down to a shade darker than their top.
        bottom = Is(row, "off") ? skin::StateShade(tone, row.state) : top.darker(Is(row, "down") ? 100 : 118);
        if (Is(row, "off"))
            top = bottom;
        // Taken from the final bottom colour, so the border follows the state without a case of
        // its own.
        border = bottom.darker(115);
    }
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    p.setPen(QPen(border, 1));
    p.setBrush(fill);
    p.drawRoundedRect(box, 4, 4);
    // Left out when pressed, so that the button looks sunk, and on white grounds, where it would
    // hardly show.
    if (!light && !Is(row, "down")) {
        // A fine highlight under the top edge.
        p.setPen(QPen(QColor(255, 255, 255, 70), 1));
        p.drawLine(QPointF(box.left() + 4, box.top() + 1.5), QPointF(box.right() - 4, box.top() + 1.5));
    }
    return image;
}

// The drop-down half of a split button: a ground like the button's with an arrow.
QImage DrawSplit(const SkinRow& row)
{
    QImage image = DrawButton(row);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A pale line down the left edge, 4 short of top and bottom, parts this half from the button
    // beside it.
    p.setPen(QPen(QColor(255, 255, 255, 90), 1));
    p.drawLine(QPointF(0.5, 4), QPointF(0.5, row.size.height() - 4));
    // The arrow gets a band 8 high in the middle: in a row 16 x 24 its box is 8 x 8 at (4, 8).
    PaintChevron(p, QRectF(4, (row.size.height() - 8) / 2.0, row.size.width() - 8, 8), row.source, Qt::white);
    return image;
}

QImage DrawField(const SkinRow& row)
{
    QImage image = Canvas(row.size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // For a field the "hover" state is drawn as the focused look, with a halo and a blue border.
    const bool focused = Is(row, "hover");
    if (focused) {
        // A pen 3 wide on an inset of 1.5 covers the outer 3 units. The border drawn later, at
        // inset 2.5, covers units 2 to 3 and lies over the halo's inner part, so the field keeps
        // its place whether focused or not.
        p.setPen(QPen(QColor(13, 111, 184, 60), 3));
        p.drawRoundedRect(Inner(row, 1.5), 4, 4);
    }
    QLinearGradient fill(0, 0, 0, row.size.height());
    fill.setColorAt(0, focused ? Qt::white : QColor(247, 247, 247));
    fill.setColorAt(1, Qt::white);
    p.setPen(QPen(focused ? skin::kBlue : skin::kLine, 1));
    p.setBrush(fill);
    p.drawRoundedRect(Inner(row, 2.5), 3, 3);
    return image;
}

// Check boxes: "down" is the ticked box, "hover" the box under the pointer.
QImage DrawCheck(const SkinRow& row)
{
    QImage image = Canvas(row.size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Leaves a clear margin of 1 around the outline.
    const QRectF box = Inner(row, 1.5);
    const bool ticked = Is(row, "down");
    p.setPen(QPen(ticked || Is(row, "hover") ? skin::kBlue : skin::kDisabled, 1));
    p.setBrush(ticked ? QBrush(skin::kBlue) : QBrush(Is(row, "hover") ? QColor(232, 242, 251) : Qt::white));
    p.drawRoundedRect(box, 2, 2);
    if (ticked) {
        const qreal w = box.width(), h = box.height();
        QPainterPath tick;
        // The tick is set in fractions of the box so that it scales with it. In a 16 x 16 row the
        // box is 13 wide and the tick runs from about (4.1, 8.3) through (7.0, 11.1) to (11.9,
        // 5.1), with a pen of 13 / 7 = 1.86.
        tick.moveTo(box.left() + w * 0.2, box.top() + h * 0.52);
        tick.lineTo(box.left() + w * 0.42, box.top() + h * 0.74);
        tick.lineTo(box.left() + w * 0.8, box.top() + h * 0.28);
        p.setPen(QPen(Qt::white, std::max(1.5, w / 7), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The box's brush is still set; without clearing it the open path would be filled as if
        // closed.
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    }
    return image;
}

// Radio buttons: "down" is the chosen one, "hover" the one under the pointer.
QImage DrawRadio(const SkinRow& row)
{
    QImage image = Canvas(row.size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = Inner(row, 1.5);
    const bool chosen = Is(row, "down");
    p.setPen(QPen(chosen || Is(row, "hover") ? skin::kBlue : skin::kDisabled, 1.2));
    p.setBrush(Is(row, "hover") ? QColor(232, 242, 251) : QColor(Qt::white));
    p.drawEllipse(box);
    if (chosen) {
        p.setPen(Qt::NoPen);
        p.setBrush(skin::kBlue);
        // These are radii, not sizes: in a 16 x 16 row the box is 13 and the dot is about 7
        // across.
        p.drawEllipse(box.center(), box.width() * 0.27, box.height() * 0.27);
    }
    return image;
}

// A round mark with a soft highlight (the unread dot).
QImage DrawDot(const SkinRow& row)
{
    QImage image = Canvas(row.size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = Inner(row, 0.5);
    const QColor colour = skin::ToneColour(row.tone);
    // The light centre sits a fifth of the box up and to the left of the middle. For a row 20 wide
    // the box is 19, the shift 3.8 and the radius 13.3; beyond the radius the plain colour goes
    // on.
    QRadialGradient fill(box.center() - QPointF(box.width() / 5, box.height() / 5), box.width() * 0.7);
    fill.setColorAt(0, colour.lighter(140));
    fill.setColorAt(1, colour);
    p.setPen(QPen(colour.darker(120), 0.8));
    p.setBrush(fill);
    p.drawEllipse(box);
    return image;
}

// A step of the approval timeline: a ring on a line stub; the window draws the line on.
QImage DrawTimeline(const SkinRow& row)
{
    QImage image = Canvas(row.size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colour = skin::ToneColour(row.tone);
    const qreal cx = row.size.width() / 2.0;
    // The stub covers x 3 to 5, so it lies centred under the ring in a picture 8 wide. It starts
    // at 12, just below the ring, whose outer edge ends at 7 + 3.2 + 0.75 = 10.95.
    p.fillRect(QRectF(3, 12, 2, row.size.height() - 12), skin::kLine);
    p.setPen(QPen(colour, 1.5));
    // A blue step is filled; the other tones are hollow rings.
    p.setBrush(row.tone == QLatin1String("blue") ? QBrush(colour) : QBrush(Qt::white));
    p.drawEllipse(QPointF(cx, 7), 3.2, 3.2);
    return image;
}

QImage DrawChevronRow(const SkinRow& row)
{
    QImage image = Canvas(row.size);
    QPainter p(&image);
    PaintChevron(p, Inner(row, 0), row.source, skin::ToneColour(row.tone));
    return image;
}

// The collapse handle of a side pane: a narrow tab with an arrow.
QImage DrawStrip(const SkinRow& row)
{
    QImage image = Canvas(row.size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const bool hot = Is(row, "hover");
    // The shading runs from left to right, across the narrow side of the tab.
    QLinearGradient fill(0, 0, row.size.width(), 0);
    fill.setColorAt(0, hot ? skin::kBlue : skin::kLine);
    fill.setColorAt(1, hot ? skin::kBlue.lighter(115) : QColor(220, 221, 222));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(row.size)), 3, 3);
    const qreal mid = row.size.height() / 2.0;
    // A box 10 high about the middle: in a strip 8 wide it is 4 wide, so a left or right arrow has
    // a depth of 4.
    PaintChevron(p, QRectF(2, mid - 5, row.size.width() - 4, 10), row.source, hot ? QColor(Qt::white) : skin::kText);
    return image;
}

QImage DrawSplitter(const SkinRow& row)
{
    QImage image = Canvas(row.size);
    QPainter p(&image);
    QLinearGradient fade(0, 0, 0, row.size.height());
    fade.setColorAt(0, QColor(199, 201, 202, 0));
    // The line is solid between 30 and 70 percent of the height and fades to nothing at both ends.
    // It fills x 1 to 2, so a row has to be at least 2 wide.
    fade.setColorAt(0.3, skin::kLine);
    fade.setColorAt(0.7, skin::kLine);
    fade.setColorAt(1, QColor(199, 201, 202, 0));
    p.fillRect(QRectF(1, 0, 1, row.size.height()), fade);
    return image;
}

// Laid stretched over a snapshot of a window: darker at the edges than in the middle.
QImage DrawShadow(const SkinRow& row)
{
    QImage image = Canvas(row.size);
    QPainter p(&image);
    const QRectF box(QPointF(0, 0), QSizeF(row.size));
    // Opacity grows from 80 at the centre to 150 at three quarters of the width. In a 100 x 100
    // picture the middle of a side lies at 50 of 75, about 127, and a corner at 71 of 75, about
    // 146.
    QRadialGradient dim(box.center(), box.width() * 0.75);
    dim.setColorAt(0, QColor(0, 0, 0, 80));
    dim.setColorAt(1, QColor(0, 0, 0, 150));
    p.fillRect(box, dim);
    return image;
}

}  // namespace

void PaintChevron(QPainter& p, const QRectF& box, const QString& direction, const QColor& ink)
{
    // The pen, brush and render hint are changed below; save and restore give the caller its own
    // back.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const bool vertical = direction == QLatin1String("down") || direction == QLatin1String("up");
    // The arrow's span across its direction is twice its depth.
    const qreal depth = vertical ? std::min(box.height(), box.width() / 2) : std::min(box.width(), box.height() / 2);
    const qreal pen = std::max(1.2, depth / 3.5);
    // Taking the pen's width off the depth keeps the round ends inside the box. A "down" arrow in
    // a 16 x 8 box has depth 8, pen 2.29 and d 5.71, so it reaches 5.71 + 1.14 = 6.85 to either
    // side of the centre. The depth has to be more than the least pen of 1.2, or d is no longer
    // positive and the arrow loses its shape.
    const qreal d = depth - pen;
    const QPointF c = box.center();
    QPainterPath path;
    if (direction == QLatin1String("down")) {
        path.moveTo(c.x() - d, c.y() - d / 2);
        path.lineTo(c.x(), c.y() + d / 2);
        path.lineTo(c.x() + d, c.y() - d / 2);
    } else if (direction == QLatin1String("up")) {
        path.moveTo(c.x() - d, c.y() + d / 2);
        path.lineTo(c.x(), c.y() - d / 2);
        path.lineTo(c.x() + d, c.y() + d / 2);
    } else if (direction == QLatin1String("left")) {
        path.moveTo(c.x() + d / 2, c.y() - d);
        path.lineTo(c.x() - d / 2, c.y());
        path.lineTo(c.x() + d / 2, c.y() + d);
    } else {
        // A direction other than the three above, an empty one included, is drawn pointing right.
        path.moveTo(c.x() - d / 2, c.y() - d);
        path.lineTo(c.x() + d / 2, c.y());
        path.lineTo(c.x() - d / 2, c.y() + d);
    }
    p.setPen(QPen(ink, pen, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.restore();
}

QImage DrawControlArt(const SkinRow& row)
{
    using Draw = QImage (*)(const SkinRow&);
    // Built on the first call and kept. A new style needs its function here; the key must equal
    // row.style exactly.
    static const QHash<QString, Draw> styles{
        {QStringLiteral("button"), DrawButton},     {QStringLiteral("split"), DrawSplit},
        {QStringLiteral("field"), DrawField},       {QStringLiteral("check"), DrawCheck},
        {QStringLiteral("radio"), DrawRadio},       {QStringLiteral("dot"), DrawDot},
        {QStringLiteral("timeline"), DrawTimeline}, {QStringLiteral("chevron"), DrawChevronRow},
        {QStringLiteral("strip"), DrawStrip},       {QStringLiteral("splitter"), DrawSplitter},
        {QStringLiteral("shadow"), DrawShadow},
    };
    // An unknown style yields a null pointer, which becomes a null image.
    const Draw draw = styles.value(row.style);
    return draw ? draw(row) : QImage();
}
