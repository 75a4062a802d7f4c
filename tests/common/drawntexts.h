#pragma once
// Where a window's widgets draw text, as they draw it: the window is rendered once more into a
// device whose paint engine keeps each run of text and its place instead of pixels. Labels,
// buttons, edits, list delegates, text documents and styles all draw text through the engine,
// so no control is missed and no picture beside a text is taken for one.
#include "tests/common/textcontrast.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTextItem>

#include <algorithm>
#include <climits>

namespace testsupport {

namespace drawn {

class TextRecorder final : public QPaintEngine {
public:
    TextRecorder() : QPaintEngine(QPaintEngine::AllFeatures) {}

    struct Text {
        QRect rect;
        QString text;
    };
    QList<Text> texts;

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    void updateState(const QPaintEngineState& state) override
    {
        if (state.state() & QPaintEngine::DirtyTransform)
            toDevice_ = state.transform();
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath&) override {}
    void drawTextItem(const QPointF& at, const QTextItem& item) override
    {
        const QRectF logical(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        // A little of the ground round the glyphs, which is what most pixels then show.
        const QRect whole = toDevice_.mapRect(logical).toAlignedRect().adjusted(-2, -2, 2, 2);
        QRect shown = whole;
        if (painter()->hasClipping())
            shown &= toDevice_.mapRect(painter()->clipBoundingRect()).toAlignedRect();
        if (!systemClip().isEmpty())
            shown &= systemClip().boundingRect();
        // A line mostly scrolled away (a list's last row under its edge) shows no word whole.
        if (shown.height() * 4 >= whole.height() * 3 && !item.text().trimmed().isEmpty())
            texts.append({shown, item.text()});
    }

private:
    QTransform toDevice_;
};

class TextDevice final : public QPaintDevice {
public:
    explicit TextDevice(const QSize& size) : size_(size) {}
    QPaintEngine* paintEngine() const override { return &recorder; }
    mutable TextRecorder recorder;

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return size_.width();
        case PdmHeight: return size_.height();
        case PdmWidthMM: return size_.width() * 254 / 960;
        case PdmHeightMM: return size_.height() * 254 / 960;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDepth: return 32;
        case PdmNumColors: return INT_MAX;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }

private:
    QSize size_;
};

}  // namespace drawn

// The texts `window` draws now, each with its place in window coordinates and the control
// under it; texts of disabled controls are left out (they need not stand out).
inline QList<TextPlace> DrawnTexts(QWidget* window)
{
    drawn::TextDevice device(window->size());
    window->render(&device);
    QList<TextPlace> places;
    for (const drawn::TextRecorder::Text& t : device.recorder.texts) {
        QWidget* under = window->childAt(t.rect.center());
        if (under && !under->isEnabled())
            continue;
        const QWidget* owner = under ? under : window;
        places.append({t.rect,
                       QString::fromLatin1(owner->metaObject()->className()) + u' ' + owner->objectName() + u' '
                           + t.text.left(40)});
    }
    return places;
}

// The texts of `window`, as `image` shows them, that stand out from their ground by less than
// `minimum`; empty when every text is readable.
inline QStringList FaintDrawnTexts(const QImage& image, QWidget* window, double minimum = 4.5)
{
    QStringList faint;
    for (const TextPlace& place : DrawnTexts(window)) {
        const QList<InkRun> runs = InkRuns(image, place.rect);
        if (runs.isEmpty()) {
            // Drawn so close to its ground that no pixel counts as ink: the faintest text of all.
            const QRect inside = place.rect & image.rect();
            const QColor ground = GroundOf(image, inside);
            double best = 1;
            for (int y = inside.top(); y <= inside.bottom(); ++y)
                for (int x = inside.left(); x <= inside.right(); ++x)
                    best = std::max(best, ContrastRatio(image.pixelColor(x, y), ground));
            faint << QStringLiteral("%1 at %2,%3, unseen: %4:1")
                         .arg(place.owner)
                         .arg(place.rect.x())
                         .arg(place.rect.y())
                         .arg(best, 0, 'f', 2);
        }
        for (const InkRun& run : runs) {
            // An underline is no text of its own.
            if (run.rect.width() >= 3 && run.rect.height() >= 3 && run.contrast < minimum)
                faint << QStringLiteral("%1 at %2,%3 %4x%5: %6:1")
                             .arg(place.owner)
                             .arg(run.rect.x())
                             .arg(run.rect.y())
                             .arg(run.rect.width())
                             .arg(run.rect.height())
                             .arg(run.contrast, 0, 'f', 2);
        }
    }
    return faint;
}

}  // namespace testsupport
