#pragma once
#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

#include <QHash>
#include <QList>

#include <algorithm>
#include <cmath>

namespace testsupport {

// The relative luminance of `c` as the web's contrast rules define it (sRGB, 0..1).
inline double RelativeLuminance(const QColor& c)
{
    const auto linear = [](int channel) {
        const double v = channel / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.red()) + 0.7152 * linear(c.green()) + 0.0722 * linear(c.blue());
}

// The contrast ratio of two colours, 1 (the same) to 21 (black on white).
inline double ContrastRatio(const QColor& a, const QColor& b)
{
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// What a focus mark leaves to be wished, comparing the same `area` of a control's window
// rendered unfocused (`rest`) and focused: empty when the pixels that changed by at least 3:1
// could draw a ring round the box that holds them (a mark the eye finds), else a description.
// A mark only at the corners, in a colour close to the ground, or none at all fails.
inline QString FocusMarkFault(const QImage& rest, const QImage& focused, const QRect& area)
{
    const QRect inside = area.intersected(rest.rect()).intersected(focused.rect());
    int strong = 0;
    QRect bounds;
    double best = 1;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const double ratio = ContrastRatio(rest.pixelColor(x, y), focused.pixelColor(x, y));
            best = std::max(best, ratio);
            if (ratio >= 3.0) {
                ++strong;
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    if (strong == 0)
        return QStringLiteral("no pixel changes by 3:1 (the strongest change is %1:1)").arg(best, 0, 'f', 2);
    const int ring = 2 * (bounds.width() + bounds.height()) - 4;
    if (bounds.width() < 4 || bounds.height() < 4 || strong < ring)
        return QStringLiteral("only %1 pixels change by 3:1 inside %2x%3 (a ring needs %4)")
            .arg(strong)
            .arg(bounds.width())
            .arg(bounds.height())
            .arg(ring);
    return {};
}

// The colour most pixels of `area` have: the ground texts are drawn on.
inline QColor GroundOf(const QImage& image, const QRect& area)
{
    QHash<QRgb, int> counts;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000u];
    QRgb ground = 0xffffffffu;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            ground = it.key();
        }
    return QColor::fromRgb(ground);
}

// A run of ink on a ground: a word or a picture, and how far its strongest pixel stands out.
struct InkRun {
    QRect rect;
    double contrast = 1;
};

// The runs of ink in `area` of `image`: lines of pixels that differ from the area's ground,
// cut where a gap wider than a space leaves nothing. Each word of a text is a run; its
// contrast is that of the glyphs' cores (their soft edges count less).
inline QList<InkRun> InkRuns(const QImage& image, const QRect& area)
{
    constexpr double kInk = 1.25;
    constexpr int kGap = 6;
    const QRect inside = area.intersected(image.rect());
    const QColor ground = GroundOf(image, inside);
    const auto isInk = [&](int x, int y) { return ContrastRatio(image.pixelColor(x, y), ground) >= kInk; };
    QList<InkRun> runs;
    int y = inside.top();
    while (y <= inside.bottom()) {
        const auto lineHasInk = [&](int row) {
            for (int x = inside.left(); x <= inside.right(); ++x)
                if (isInk(x, row))
                    return true;
            return false;
        };
        if (!lineHasInk(y)) {
            ++y;
            continue;
        }
        const int top = y;
        while (y <= inside.bottom() && lineHasInk(y))
            ++y;
        const int bottom = y - 1;
        int x = inside.left();
        while (x <= inside.right()) {
            const auto columnHasInk = [&](int column) {
                for (int row = top; row <= bottom; ++row)
                    if (isInk(column, row))
                        return true;
                return false;
            };
            if (!columnHasInk(x)) {
                ++x;
                continue;
            }
            InkRun run;
            int left = x;
            int right = x;
            int blank = 0;
            for (; x <= inside.right() && blank <= kGap; ++x) {
                if (columnHasInk(x)) {
                    right = x;
                    blank = 0;
                } else {
                    ++blank;
                }
            }
            run.rect = QRect(QPoint(left, top), QPoint(right, bottom));
            for (int ry = top; ry <= bottom; ++ry)
                for (int rx = left; rx <= right; ++rx)
                    run.contrast = std::max(run.contrast, ContrastRatio(image.pixelColor(rx, ry), ground));
            runs.append(run);
        }
    }
    return runs;
}

// How a framed square (a check box) stands out from `ground`: the weakest, over the middles of
// its four sides, of the strongest contrast with the ground among the two pixels inside `box`
// at that side's edge (a frame drawn between pixels is spread over two).
inline double FrameContrast(const QImage& image, const QRect& box, const QColor& ground)
{
    const QPoint mid = box.center();
    const QPoint edges[4][2] = {
        {{mid.x(), box.top()}, {mid.x(), box.top() + 1}},
        {{mid.x(), box.bottom()}, {mid.x(), box.bottom() - 1}},
        {{box.left(), mid.y()}, {box.left() + 1, mid.y()}},
        {{box.right(), mid.y()}, {box.right() - 1, mid.y()}},
    };
    double weakest = 21;
    for (const auto& edge : edges) {
        double side = 1;
        for (const QPoint& p : edge)
            if (image.rect().contains(p))
                side = std::max(side, ContrastRatio(image.pixelColor(p), ground));
        weakest = std::min(weakest, side);
    }
    return weakest;
}

}  // namespace testsupport
