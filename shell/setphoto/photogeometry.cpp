/*
 * Fits a picture to the canvas, centres the first frame on it and maps frame coordinates back to
 * source pixels, with divisions that drop the fraction.
 */
#include "shell/setphoto/photogeometry.h"

#include <algorithm>

namespace photogeometry {

QSize DisplaySize(int w, int h)
{
    if (w <= 0 || h <= 0)
        return {};
    // 64 bits keep the products below from overflowing int. 800 x 600 gives 400 x 300; 1000 x 2
    // gives height 0, an empty size.
    const qint64 W = w, H = h;
    if (W < H)
        return {int(W * kCanvasSide / H), kCanvasSide};
    return {kCanvasSide, int(H * kCanvasSide / W)};
}

QRect InitialFrame(QSize display)
{
    const int side = std::min({kPreviewSide, display.width(), display.height()});
    return {(display.width() - side) / 2, (display.height() - side) / 2, side, side};
}

QRect SourceRect(int sourceWidth, int displayWidth, int l, int t, int r, int b)
{
    if (displayWidth <= 0)
        return {};
    const qint64 sw = sourceWidth, dw = displayWidth;
    const auto scale = [&](int v) { return int(sw * v / dw); };
    // QRect's corners are inclusive, hence the -1: at ratio 2, r = 110 ends at pixel 219.
    return QRect(QPoint(scale(l), scale(t)), QPoint(scale(r) - 1, scale(b) - 1));
}

}  // namespace photogeometry
