#include "chat/richtext/bandedscrollstyle.h"

#include "shell/base/skinstyle.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QStyleOption>

#include <algorithm>
#include <cmath>

namespace {

bool IsOpaque(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        if (!std::all_of(line, line + image.width(), [](QRgb pixel) { return qAlpha(pixel) == 255; }))
            return false;
    }
    return true;
}

}  // namespace

TBandedScrollStyle::TBandedScrollStyle(QStyle* base) : QProxyStyle(base)
{}

void TBandedScrollStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                            QPainter* painter, const QWidget* widget) const
{
    if (control != CC_ScrollBar || !DrawBanded(option, painter, widget))
        QProxyStyle::drawComplexControl(control, option, painter, widget);
}

bool TBandedScrollStyle::DrawBanded(const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const
{
    // The picture lands pixel for pixel only where the bar covers whole device pixels under a
    // whole pixel ratio, and the bar is drawn as it would be only at full opacity over the
    // painter's ground.
    const QTransform toDevice = painter->deviceTransform();
    const qreal ratio = painter->device()->devicePixelRatio();
    const QRectF onDevice = toDevice.mapRect(QRectF(option->rect));
    const QRect area = onDevice.toAlignedRect();
    if (area.height() <= kBandLines || toDevice.type() > QTransform::TxScale || QRectF(area) != onDevice
        || ratio != std::round(ratio) || painter->opacity() != 1.0
        || painter->compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;

    QImage picture(area.size(), QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    const QTransform toPicture =
        toDevice * QTransform::fromTranslate(-area.left(), -area.top()) * QTransform::fromScale(1 / ratio, 1 / ratio);
    for (int top = 0; top < area.height(); top += kBandLines) {
        const int lines = std::min(kBandLines, area.height() - top);
        picture.paintEngine()->setSystemClip(QRegion(0, top, area.width(), lines));
        QPainter band(&picture);
        band.setWorldTransform(toPicture);
        band.setPen(painter->pen());
        band.setBrush(painter->brush());
        band.setBrushOrigin(painter->brushOrigin());
        band.setFont(painter->font());
        band.setBackground(painter->background());
        band.setBackgroundMode(painter->backgroundMode());
        band.setRenderHints(painter->renderHints());
        QProxyStyle::drawComplexControl(CC_ScrollBar, option, &band, widget);
    }
    if (!IsOpaque(picture))
        return false;
    // The copy is banded too: one of the whole picture would go to the thread pool as well.
    picture.reinterpretAsFormat(QImage::Format_RGB32);
    const QTransform fromDevice = toDevice.inverted();
    for (int top = 0; top < area.height(); top += kBandLines) {
        const QRect band(0, top, area.width(), std::min(kBandLines, area.height() - top));
        painter->drawImage(fromDevice.mapRect(QRectF(band.translated(area.topLeft()))), picture, QRectF(band));
    }
    return true;
}

QStyle* BandedScrollStyle()
{
    // Over the skin's style, whose thumb stands out from the groove; it lives as long as the
    // program's widgets.
    static TBandedScrollStyle* style = new TBandedScrollStyle(new TSkinStyle);
    return style;
}
