/*
 * Paints the card palette in its two looks, a whole column at rest and a single button under the
 * pointer. Both go through the same button routine, which places icon and name by fixed offsets
 * from a given top, so the two looks differ in ground and ink but not in layout. The column
 * picture finds its buttons by searching the whole table, while the hover picture needs only its
 * own row.
 */
#include "tools/skin/paletteart.h"

#include "tools/skin/iconart.h"
#include "tools/skin/skincolours.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

// The icon covers x 14 to 34, which leaves 10 pixels before the name at 44.
constexpr int kIconLeft = 14;
constexpr int kIconSide = 20;
constexpr int kTextLeft = 44;

// The button's top in its column: the first button starts one pixel above the column.
int ButtonTop(int slot)
{
    // Slot 0 gives -1, slot 1 gives 35, slot 2 gives 71.
    return -1 + slot * kPaletteButtonHeight;
}

void PaintButton(QPainter& p, const SkinRow& button, const SkinLanguage& language, const QString& root, int top,
                 const QColor& ink)
{
    const int h = kPaletteButtonHeight;
    // The icon is centred in the height: (36 - 20) / 2 = 8 pixels above and below.
    PaintGlyph(p, BreezeFile(root, button.source), QRectF(kIconLeft, top + (h - kIconSide) / 2, kIconSide, kIconSide),
               ink);
    const QRectF textBox(kTextLeft, top, button.size.width() - kTextLeft - 6, h);
    const QString name = language.cardTexts.Text(button.text);
    // A long name takes a smaller type before it is cut.
    int pixels = 13;
    // Tries 13, 12 and 11 pixels and stops at 11 even when the name is still too wide; the eliding
    // below then cuts it with an ellipsis.
    while (pixels > 11 && QFontMetricsF(language.Font(pixels)).horizontalAdvance(name) > textBox.width())
        --pixels;
    const QFont font = language.Font(pixels);
    p.setFont(font);
    p.setPen(ink);
    p.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(font).elidedText(name, Qt::ElideRight, textBox.width()));
}

QImage DrawHover(const SkinRow& row, const SkinLanguage& language, const QString& root)
{
    QImage image = Canvas(row.size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The half pixels put the one-pixel outline on pixel centres, so its straight sides stay sharp
    // under antialiasing.
    const QRectF box = QRectF(QPointF(0, 0), QSizeF(row.size)).adjusted(3.5, 2.5, -3.5, -2.5);
    p.setPen(QPen(skin::kBlue.lighter(150), 1));
    p.setBrush(QColor(226, 239, 250));
    p.drawRoundedRect(box, 4, 4);
    // The accent bar starts just inside the outline, at x = 4, and keeps 6 pixels away from the
    // top and bottom to clear the rounded corners.
    p.fillRect(QRectF(box.left() + 0.5, box.top() + 6, 3, box.height() - 12), skin::kBlue);
    // The top is 0, not ButtonTop, because this canvas holds one button rather than a column.
    PaintButton(p, row, language, root, 0, skin::kBlue);
    return image;
}

QImage DrawBackground(const SkinRow& row, const SkinLanguage& language, const QList<SkinRow>& rows, const QString& root)
{
    QImage image = Canvas(row.size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.fillRect(image.rect(), QColor(250, 250, 250));
    p.fillRect(QRect(row.size.width() - 1, 0, 1, row.size.height()), skin::kLine);
    for (const SkinRow& button : rows) {
        // For a background row, `source` holds the name of the column, not an icon path.
        if (button.style != QLatin1String("palette") || button.column != row.source)
            continue;
        const int top = ButtonTop(button.slot);
        PaintButton(p, button, language, root, top, skin::kText);
        p.fillRect(QRect(10, top + kPaletteButtonHeight - 1, row.size.width() - 20, 1), QColor(232, 233, 234));
    }
    return image;
}

}  // namespace

QImage DrawPaletteArt(const SkinRow& row, const SkinLanguage& language, const QList<SkinRow>& rows,
                      const QString& breezeRoot)
{
    if (row.style == QLatin1String("palette"))
        return DrawHover(row, language, breezeRoot);
    if (row.style == QLatin1String("paletteback"))
        return DrawBackground(row, language, rows, breezeRoot);
    return {};
}
