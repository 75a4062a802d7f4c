/*
 * Draws the pictures that carry the product's icon, name or card mark. DrawBrandArt picks a
 * drawing by the row's style; each one paints on a transparent Canvas of the row's size and
 * returns it, and a style not known here gives a null image. The title, about and appicon drawings
 * get the icon from RenderAppIcon, while the small card uses PaintBrandMark. Names are looked up
 * in the language's texts through row.text and shortened with an ellipsis when they do not fit.
 */
#include "tools/skin/brandart.h"

#include "tools/skin/iconart.h"
#include "tools/skin/skincolours.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>

namespace {

// A title strip: the application icon and the product's name in white on the strip's blue.
QImage DrawTitle(const SkinRow& row, const SkinLanguage& language, const QString& brandSvg)
{
    QImage image = Canvas(row.size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const int h = row.size.height();
    p.fillRect(image.rect(), skin::kBlue);
    // Strips higher than 60 get a larger icon, font and margins. At height 40 the icon is 25.6
    // rounded to 26 and the text starts at 12 + 26 + 10 = 48; at height 80 the icon is 35 and the
    // text starts at 18 + 35 + 12 = 65.
    const int icon = int(std::round(h * (h > 60 ? 0.44 : 0.64)));
    const int left = h > 60 ? 18 : 12;
    p.drawImage(QPoint(left, (h - icon) / 2), RenderAppIcon(brandSvg, icon));
    const QFont font = language.Font(h > 60 ? 24 : 18, true);
    p.setFont(font);
    p.setPen(Qt::white);
    const int textLeft = left + icon + (h > 60 ? 12 : 10);
    // Leaves 8 free at the right; the text is elided to this same width.
    const QRectF textBox(textLeft, 0, row.size.width() - textLeft - 8, h);
    p.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(font).elidedText(language.texts.Text(row.text), Qt::ElideRight, textBox.width()));
    return image;
}

// The picture at the top of the about box: the icon and the name on a pale ground.
QImage DrawAbout(const SkinRow& row, const SkinLanguage& language, const QString& brandSvg)
{
    QImage image = Canvas(row.size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient ground(0, 0, 0, row.size.height());
    ground.setColorAt(0, QColor(226, 238, 248));
    ground.setColorAt(1, skin::kPanel);
    p.fillRect(image.rect(), ground);
    const int icon = 72;
    const QString name = language.texts.Text(row.text);
    const QFont font = language.Font(30, true);
    const qreal textWidth = QFontMetricsF(font).horizontalAdvance(name);
    const qreal total = icon + 16 + textWidth;
    // Centres icon, gap and name as one group. In a picture 400 wide a name of 200 gives total 288
    // and left 56; a name too long for the picture stops at the margin of 12 and is elided below.
    const qreal left = std::max<qreal>(12, (row.size.width() - total) / 2);
    p.drawImage(QPointF(std::round(left), (row.size.height() - icon) / 2), RenderAppIcon(brandSvg, icon));
    p.setFont(font);
    p.setPen(skin::kBlue);
    const QRectF textBox(left + icon + 16, 0, row.size.width() - left - icon - 24, row.size.height());
    p.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(font).elidedText(name, Qt::ElideRight, textBox.width()));
    return image;
}

QImage DrawAppIconRow(const SkinRow& row, const QString& brandSvg)
{
    QImage image = Canvas(row.size);
    QPainter p(&image);
    // The largest square that fits, centred, so a row that is not square keeps clear bands.
    const int side = std::min(row.size.width(), row.size.height());
    p.drawImage(QPoint((row.size.width() - side) / 2, (row.size.height() - side) / 2), RenderAppIcon(brandSvg, side));
    return image;
}

// A small card: the default card in the product's blue, the others in slate.
QImage DrawMiniCard(const SkinRow& row)
{
    QImage image = Canvas(row.size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor tone = skin::ToneColour(row.tone);
    // The card fills the middle 64 percent of the height: in a row 50 high it runs from 9 to 41.
    const QRectF box(1, row.size.height() * 0.18, row.size.width() - 2, row.size.height() * 0.64);
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0, tone.lighter(115));
    fill.setColorAt(1, tone);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(box, 3, 3);
    PaintBrandMark(p, box.adjusted(4, 2, -4, -2), Qt::white);
    return image;
}

}  // namespace

QImage RenderAppIcon(const QString& brandSvg, int side)
{
    QImage image = Canvas(QSize(side, side));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The drawing is stretched to the whole square. When the SVG cannot be loaded nothing is
    // painted, and the result is a transparent image rather than a null one.
    QSvgRenderer(brandSvg).render(&p, QRectF(0, 0, side, side));
    return image;
}

QImage DrawBrandArt(const SkinRow& row, const SkinLanguage& language, const QString& brandSvg)
{
    if (row.style == QLatin1String("title"))
        return DrawTitle(row, language, brandSvg);
    if (row.style == QLatin1String("about"))
        return DrawAbout(row, language, brandSvg);
    if (row.style == QLatin1String("appicon"))
        return DrawAppIconRow(row, brandSvg);
    if (row.style == QLatin1String("minicard"))
        return DrawMiniCard(row);
    return {};
}
