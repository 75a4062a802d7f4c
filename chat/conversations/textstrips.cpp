#include "chat/conversations/textstrips.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>

namespace {

// Above the distinct times a list shows at once in its few grounds. The times move on each
// minute, so the strips of times no row shows any more are dropped with the rest now and then.
constexpr int kMostStrips = 64;
// Antialiasing may touch a pixel beyond the glyphs' boxes.
constexpr int kMargin = 2;

}  // namespace

void TTextStrips::Draw(QPainter& painter, QPoint origin, const QString& text, const QColor& ground)
{
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
    const QTransform& moved = painter.transform();
    const bool copies = !text.isEmpty() && ratio == std::floor(ratio) && moved.type() <= QTransform::TxTranslate
        && moved.dx() == std::floor(moved.dx()) && moved.dy() == std::floor(moved.dy())
        && painter.compositionMode() == QPainter::CompositionMode_SourceOver && painter.opacity() == 1.0
        && painter.pen().style() == Qt::SolidLine && painter.pen().brush().style() == Qt::SolidPattern
        && ground.alpha() == 255;
    if (!copies) {
        painter.drawText(origin, text);
        return;
    }
    const Key key{painter.font(), painter.pen().color().rgba(), ground.rgba(), int(ratio), text};
    auto it = strips_.find(key);
    if (it == strips_.end()) {
        if (strips_.size() >= kMostStrips)
            strips_.clear();
        const QRect ink =
            QFontMetrics(painter.font()).boundingRect(text).adjusted(-kMargin, -kMargin, kMargin, kMargin);
        QPixmap pixmap(ink.size() * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(ground);
        QPainter onStrip(&pixmap);
        onStrip.setFont(painter.font());
        onStrip.setPen(painter.pen());
        onStrip.drawText(-ink.topLeft(), text);
        onStrip.end();
        it = strips_.insert(key, {ink.topLeft(), std::move(pixmap)});
    }
    painter.drawPixmap(origin + it->offset, it->pixmap);
}
