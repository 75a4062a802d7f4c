/*
 * Renders text with a font loaded from a file into a trimmed square picture, and offers helpers
 * that fit a picture into a square or turn it grey. Draw() paints on an oversized canvas, measures
 * the pixels actually touched and copies just that area, so the result does not depend on the
 * font's own margins.
 */
#include "tools/emoji/emojipainter.h"

#include <QFontDatabase>
#include <QPainter>

namespace {

// The size of the font's own colour bitmaps: drawing at it avoids a scaling step.
constexpr int kNativePixels = 109;
// Larger than the glyph size, to leave room around the drawing before it is trimmed.
constexpr int kCanvas = 200;

QRect DrawnArea(const QImage& img)
{
    // The bounds start inside out, so the first visible pixel sets all four. If none is found,
    // right stays -1 and the result is a null rectangle.
    int left = img.width(), top = img.height(), right = -1, bottom = -1;
    for (int y = 0; y < img.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            if (qAlpha(line[x]) == 0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace

TEmojiPainter::TEmojiPainter(const QString& fontPath)
{
    const int id = QFontDatabase::addApplicationFont(fontPath);
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (id < 0 || families.isEmpty())
        return;
    // Reached only when the font was registered and names a family; otherwise loaded_ stays false.
    font_ = QFont(families.first());
    font_.setPixelSize(kNativePixels);
    // No other font may stand in for a character this one lacks.
    font_.setStyleStrategy(QFont::NoFontMerging);
    loaded_ = true;
}

QImage TEmojiPainter::Draw(const QString& text) const
{
    QImage canvas(kCanvas, kCanvas, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter p(&canvas);
    p.setFont(font_);
    p.drawText(canvas.rect(), Qt::AlignCenter, text);
    p.end();
    const QRect area = DrawnArea(canvas);
    if (area.isEmpty())
        return {};
    // The longer side sets the square: an area of 100 x 60 gives side 100 and is drawn at offset
    // (0, 20).
    const int side = std::max(area.width(), area.height());
    QImage square(side, side, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::transparent);
    QPainter s(&square);
    s.drawImage(QPoint((side - area.width()) / 2, (side - area.height()) / 2), canvas, area);
    s.end();
    return square;
}

QImage FitSquare(const QImage& picture, int side)
{
    QImage out(side, side, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    // With side 28, a 100 x 50 picture becomes 28 x 14 and sits 7 pixels down.
    const QImage scaled = picture.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter p(&out);
    p.drawImage(QPoint((side - scaled.width()) / 2, (side - scaled.height()) / 2), scaled);
    p.end();
    return out;
}

QImage Greyed(const QImage& picture, double opacity)
{
    // Colours here are not premultiplied, so alpha can change without touching the grey value.
    QImage out = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const int grey = qGray(line[x]);
            // Adding 0.5 rounds to nearest: alpha 101 at opacity 0.5 gives 51. Opacity is expected
            // between 0 and 1.
            line[x] = qRgba(grey, grey, grey, int(qAlpha(line[x]) * opacity + 0.5));
        }
    }
    return out;
}
