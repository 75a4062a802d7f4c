// A scroll bar drawn in bands looks as the base style draws it whole, and no band is taller
// than the limit.
#include "chat/richtext/bandedscrollstyle.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <vector>

namespace {

class TOpenScrollBar : public QScrollBar {
public:
    using QScrollBar::initStyleOption;
    using QScrollBar::QScrollBar;
};

struct TLook {
    const char* name;
    QStyle::SubControls active;
    QStyle::State extra;
};

// The bar of `bar`'s size, value and range in `look`, drawn by `style` on a picture at `ratio`.
QImage DrawnBar(const QStyle& style, TOpenScrollBar& bar, const TLook& look, qreal ratio)
{
    // The option starts from the bar's own rect, range and value, then the look is laid over it,
    // so neither a shown window nor mouse events are needed.
    QStyleOptionSlider option;
    bar.initStyleOption(&option);
    option.subControls = QStyle::SC_All;
    option.activeSubControls = look.active;
    option.state |= look.extra;
    // The picture is sized in device pixels, but once the ratio is set the painter works in the
    // bar's own units: 14 x 397 at ratio 2 is 28 x 794. The magenta shows wherever a band leaves a
    // gap.
    QImage image(bar.size() * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    style.drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, &bar);
    return image;
}

TEST(BandedScrollStyle, ABandedBarLooksAsTheBaseStyleDrawsIt)
{
    const std::unique_ptr<QStyle> plain(QStyleFactory::create(QStringLiteral("Fusion")));
    const TBandedScrollStyle banded(QStyleFactory::create(QStringLiteral("Fusion")));
    const TLook looks[] = {
        {"still", QStyle::SC_None, {}},
        {"hovered slider", QStyle::SC_ScrollBarSlider, QStyle::State_MouseOver},
        {"pressed slider", QStyle::SC_ScrollBarSlider, QStyle::State_Sunken | QStyle::State_MouseOver},
        {"pressed page", QStyle::SC_ScrollBarAddPage, QStyle::State_Sunken},
        {"pressed arrow", QStyle::SC_ScrollBarSubLine, QStyle::State_Sunken},
    };
    struct Shape {
        Qt::Orientation orientation;
        QSize size;
        int maximum;
        int value;
    };
    // A height of 60 fits one band at ratio 1 but not at 2, where it is 120 lines. The values put
    // the slider at the start, in the middle and at the end. A height of 1001 at ratio 1.5 comes
    // to 1501.5 lines, so the band edges also have to work at a fractional scale.
    const Shape shapes[] = {
        {Qt::Vertical, {14, 60}, 100, 0},        {Qt::Vertical, {14, 397}, 5000, 2500},
        {Qt::Vertical, {14, 397}, 300, 300},     {Qt::Vertical, {17, 1001}, 900, 450},
        {Qt::Horizontal, {397, 14}, 5000, 4000},
    };
    for (const qreal ratio : {1.0, 2.0, 1.5}) {
        for (const Shape& shape : shapes) {
            TOpenScrollBar bar(shape.orientation);
            bar.resize(shape.size);
            // The range comes before the value, since a new bar runs from 0 to 99 and would cut
            // 2500 down to 99.
            bar.setRange(0, shape.maximum);
            bar.setPageStep(50);
            bar.setValue(shape.value);
            for (const TLook& look : looks)
                EXPECT_EQ(DrawnBar(banded, bar, look, ratio), DrawnBar(*plain, bar, look, ratio))
                    << look.name << " at ratio " << ratio << ", height " << shape.size.height() << ", value "
                    << shape.value;
        }
    }
}

// A bar that lets its ground show through.
class TGlassStyle final : public QProxyStyle {
public:
    TGlassStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        painter->fillRect(option->rect.adjusted(2, 0, -2, 0), QColor(0, 0, 0, 0));
        // Clear ignores the colour and wipes a strip 3 wide; the blue at alpha 90 is then blended
        // over what is left. The mode must be put back in between, or the blue fill would wipe
        // too. The strip is 90 high from the middle of the bar, more than the 64 lines that the
        // limit test below fits in one band, so it crosses a band edge.
        painter->setCompositionMode(QPainter::CompositionMode_Clear);
        painter->fillRect(QRect(option->rect.left(), option->rect.center().y(), 3, 90), Qt::black);
        painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter->fillRect(QRect(option->rect.left(), option->rect.center().y(), 3, 90), QColor(0, 0, 255, 90));
    }
};

TEST(BandedScrollStyle, ABarThatIsNotOpaqueLooksAsTheBaseStyleDrawsIt)
{
    const TGlassStyle plain;
    const TBandedScrollStyle banded(new TGlassStyle);
    TOpenScrollBar bar(Qt::Vertical);
    bar.resize(14, 397);
    bar.setRange(0, 1000);
    for (const qreal ratio : {1.0, 2.0})
        EXPECT_EQ(DrawnBar(banded, bar, {"still", QStyle::SC_None, {}}, ratio),
                  DrawnBar(plain, bar, {"still", QStyle::SC_None, {}}, ratio))
            << "at ratio " << ratio;
}

// Keeps the height, in device lines, of every area the bar is drawn in; a style may replace the
// painter's clip, so only the engine's system clip or the device itself bounds it.
class TClipRecordingStyle final : public QProxyStyle {
public:
    // The style does not own heights and adds one entry per drawing call, so the vector must
    // outlive it.
    explicit TClipRecordingStyle(std::vector<qreal>* heights)
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))), heights_(heights)
    {}

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        // The system clip is in device lines, and empty when there is none. Then the option's
        // whole height counts, mapped to device lines: 397 at ratio 2 gives 794.
        const QRegion bound = painter->paintEngine()->systemClip();
        const qreal whole = painter->deviceTransform().mapRect(QRectF(option->rect)).height();
        heights_->push_back(bound.isEmpty() ? whole : bound.boundingRect().height());
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }

private:
    std::vector<qreal>* heights_;
};

TEST(BandedScrollStyle, NoBandIsTallerThanTheLimit)
{
    struct Case {
        int height;
        qreal ratio;
        size_t bands;
    };
    // bands is height * ratio / 64 rounded up: 397 / 64 is 6.2, so 7, and 794 / 64 is 12.4, so 13.
    // The heights 64 and 65 sit on either side of the limit. The exact count also fails a style
    // that cuts more finely than it needs to.
    const Case cases[] = {
        {64, 1, 1}, {65, 1, 2}, {397, 1, 7}, {397, 2, 13}, {40, 2, 2},
    };
    for (const Case& c : cases) {
        std::vector<qreal> heights;
        const TBandedScrollStyle banded(new TClipRecordingStyle(&heights));
        TOpenScrollBar bar(Qt::Vertical);
        bar.resize(14, c.height);
        bar.setRange(0, 1000);
        DrawnBar(banded, bar, {"still", QStyle::SC_None, {}}, c.ratio);
        ASSERT_EQ(heights.size(), c.bands) << c.height << " at ratio " << c.ratio;
        for (const qreal h : heights)
            EXPECT_LE(h, TBandedScrollStyle::kBandLines) << c.height << " at ratio " << c.ratio;
    }
}

// A device that keeps the height of every picture copied onto it.
class TCopyRecorder final : public QPaintDevice {
public:
    explicit TCopyRecorder(QSize size) : size_(size) {}

    QPaintEngine* paintEngine() const override { return &engine_; }
    std::vector<qreal> Heights() const { return engine_.heights; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return size_.width();
        case PdmHeight: return size_.height();
        case PdmDepth: return 32;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        case PdmNumColors: return INT_MAX;
        default: return 96;  // resolutions
        }
    }

private:
    // begin must return true or the painter stays inactive. State changes are ignored, since the
    // test needs just the height of a copied picture. Pixmaps and images are both recorded, so a
    // copy counts whichever of the two carries it.
    struct Engine final : QPaintEngine {
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF& r, const QPixmap&, const QRectF&) override { heights.push_back(r.height()); }
        void drawImage(const QRectF& r, const QImage&, const QRectF&, Qt::ImageConversionFlags) override
        {
            heights.push_back(r.height());
        }
        Type type() const override { return User; }
        std::vector<qreal> heights;
    };
    QSize size_;
    mutable Engine engine_;
};

TEST(BandedScrollStyle, TheBarIsCopiedInBands)
{
    const TBandedScrollStyle banded(QStyleFactory::create(QStringLiteral("Fusion")));
    TOpenScrollBar bar(Qt::Vertical);
    bar.resize(14, 397);
    bar.setRange(0, 1000);
    QStyleOptionSlider option;
    bar.initStyleOption(&option);
    option.subControls = QStyle::SC_All;
    TCopyRecorder device(bar.size());
    {
        // The inner block ends the painter before the heights are read.
        QPainter painter(&device);
        banded.drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, &bar);
    }
    const std::vector<qreal> heights = device.Heights();
    ASSERT_EQ(heights.size(), 7u);
    for (const qreal h : heights)
        EXPECT_LE(h, TBandedScrollStyle::kBandLines);
    // A band copied twice or left out would change the sum. Starting from 0.0 keeps the addition
    // in floating point.
    EXPECT_EQ(std::accumulate(heights.begin(), heights.end(), 0.0), 397);
}

// Chat boxes carry style sheets, which wrap a widget's own style; the bar must still be drawn
// by the banded style, and look as a bar without it.
TEST(BandedScrollStyle, ABarUnderAStyleSheetIsDrawnInBands)
{
    std::vector<qreal> heights;
    TBandedScrollStyle banded(new TClipRecordingStyle(&heights));
    // setStyle on a widget does not take ownership, so the style must outlive the frame, which
    // dies at the end of the lambda together with its bar and layout. show lets the layout stretch
    // the bar over the frame, and grab then paints it into a picture.
    const auto grabbed = [](QStyle* style, const QString& sheet) {
        QWidget frame;
        frame.setStyleSheet(sheet);
        auto* layout = new QVBoxLayout(&frame);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* bar = new QScrollBar(Qt::Vertical, &frame);
        bar->setStyle(style);
        bar->setRange(0, 5000);
        bar->setValue(1200);
        layout->addWidget(bar);
        frame.resize(14, 397);
        frame.show();
        return bar->grab().toImage();
    };
    const std::unique_ptr<QStyle> plain(QStyleFactory::create(QStringLiteral("Fusion")));
    // No widget here is named other, so the rule changes no looks, but having a sheet set is
    // enough for Qt to wrap the bar's style.
    const QString sheet = QStringLiteral("QWidget#other{background:#ffffff;}");
    const QImage bandedBar = grabbed(&banded, sheet);
    // Showing and grabbing can each paint the bar, so the count has just a lower bound. It also
    // keeps the loop below from passing on an empty list, as it would if the banded style had been
    // bypassed.
    ASSERT_GE(heights.size(), 7u);
    for (const qreal h : heights)
        EXPECT_LE(h, TBandedScrollStyle::kBandLines);
    EXPECT_EQ(bandedBar, grabbed(plain.get(), sheet));
}

}  // namespace
