/*
 * Scales a picture smoothly into a rectangle, flattening it onto the background colour first when
 * it has an alpha channel.
 */
#include "core/picture/stretchdraw.h"

#include <QImage>
#include <QPainter>

void StretchDrawGraphic(QPainter& painter, int left, int top, int right, int bottom, const QImage& graphic,
                        const QColor& background)
{
    if (graphic.isNull() || right <= left || bottom <= top)
        return;
    const QRect target(left, top, right - left, bottom - top);
    const bool smooth = painter.renderHints().testFlag(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    if (graphic.hasAlphaChannel()) {
        // Blending happens at the picture's own size, so the scaling below works on opaque pixels
        // only.
        QImage flat(graphic.size(), QImage::Format_RGB32);
        flat.fill(background);
        QPainter p(&flat);
        p.drawImage(0, 0, graphic);
        p.end();
        painter.drawImage(target, flat);
    } else {
        painter.drawImage(target, graphic);
    }
    // The painter belongs to the caller, so its smoothing hint goes back to what it was.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}
