/*
 * Writes one or more images of equal size as a GIF whose frames share a single palette. Flatten()
 * splits the pixels into colours and transparency marks, ChoosePalette() reduces the opaque
 * colours, and Encode() maps each pixel to an entry while the library appends its output to a
 * buffer in memory. WriteFrames() runs these steps and opens the target file only after encoding
 * has succeeded, so a failed encoding leaves an earlier file untouched.
 */
#include "tools/emoji/gifwriter.h"

#include <gif_lib.h>

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int kTransparent = 0;  // palette index of transparent pixels
// 256 entries less the one kept for transparency.
constexpr int kMaxColours = 255;

// The picture's pixels, opaque ones laid on white, transparent ones marked.
struct Pixels {
    // Both vectors run in parallel, frame after frame and row by row; Encode() walks them in the
    // same order with one running index.
    std::vector<QRgb> rgb;
    std::vector<bool> clear;
};

Pixels Flatten(const QList<QImage>& frames)
{
    Pixels px;
    for (const QImage& frame : frames) {
        const QImage img = frame.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < img.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
            for (int x = 0; x < img.width(); ++x) {
                const QRgb c = line[x];
                const int a = qAlpha(c);
                // Blends over white, with 127 added to round to nearest: v 0 at alpha 128 gives (0
                // + 32385 + 127) / 255 = 127.
                const auto over = [a](int v) { return (v * a + 255 * (255 - a) + 127) / 255; };
                px.rgb.push_back(qRgb(over(qRed(c)), over(qGreen(c)), over(qBlue(c))));
                // A GIF pixel is either transparent or opaque, so partial alpha is cut in the
                // middle: 127 counts as clear, 128 as opaque.
                px.clear.push_back(a < 128);
            }
        }
    }
    return px;
}

// Median cut: splits the box with the widest channel range at its median until there are
// enough boxes; each box's colour is the mean of its pixels.
std::vector<QRgb> ChoosePalette(std::vector<QRgb> colours)
{
    // A half-open range of `colours`. The boxes divide the vector between them, and splitting one
    // reorders only its own range.
    struct Box {
        std::size_t begin, end;
    };
    const auto channel = [](QRgb c, int ch) { return ch == 0 ? qRed(c) : ch == 1 ? qGreen(c) : qBlue(c); };
    // Returns the channel with the largest spread and passes that spread out through `range`; on a
    // tie the earlier channel wins.
    const auto widest = [&](const Box& b, int& range) {
        int best = 0;
        range = -1;
        for (int ch = 0; ch < 3; ++ch) {
            int lo = 255, hi = 0;
            for (std::size_t i = b.begin; i < b.end; ++i) {
                lo = std::min(lo, channel(colours[i], ch));
                hi = std::max(hi, channel(colours[i], ch));
            }
            if (hi - lo > range) {
                range = hi - lo;
                best = ch;
            }
        }
        return best;
    };
    std::vector<Box> boxes;
    // Without opaque pixels there is no box, and the palette comes out empty.
    if (!colours.empty())
        boxes.push_back({0, colours.size()});
    while (int(boxes.size()) < kMaxColours) {
        int pick = -1, pickRange = 0, pickChannel = 0;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            int range = 0;
            const int ch = widest(boxes[i], range);
            // A box whose colours are all equal has range 0 and is never split, so simple pictures
            // end with fewer than 255 entries.
            if (boxes[i].end - boxes[i].begin > 1 && range > pickRange) {
                pick = int(i);
                pickRange = range;
                pickChannel = ch;
            }
        }
        if (pick < 0)
            break;
        Box& b = boxes[std::size_t(pick)];
        // Begin 0 and end 5 give mid 2, so the halves hold 2 and 3 pixels. Neither half can be
        // empty, which keeps the division by n below valid.
        const std::size_t mid = b.begin + (b.end - b.begin) / 2;
        std::nth_element(colours.begin() + std::ptrdiff_t(b.begin), colours.begin() + std::ptrdiff_t(mid),
                         colours.begin() + std::ptrdiff_t(b.end),
                         [&](QRgb x, QRgb y) { return channel(x, pickChannel) < channel(y, pickChannel); });
        // The upper half is copied and b shortened before push_back, which may move the boxes and
        // leave the reference dangling.
        const Box upper{mid, b.end};
        b.end = mid;
        boxes.push_back(upper);
    }
    std::vector<QRgb> palette;
    for (const Box& b : boxes) {
        long sum[3] = {0, 0, 0};
        for (std::size_t i = b.begin; i < b.end; ++i)
            for (int ch = 0; ch < 3; ++ch)
                sum[ch] += channel(colours[i], ch);
        const long n = long(b.end - b.begin);
        // Adding n / 2 rounds the mean: a sum of 5 over 2 pixels gives 3.
        palette.push_back(qRgb(int((sum[0] + n / 2) / n), int((sum[1] + n / 2) / n), int((sum[2] + n / 2) / n)));
    }
    return palette;
}

// Compares squared RGB distances; the first of equally near entries wins. The palette is never
// empty here, because transparent pixels skip this call.
int Nearest(const std::vector<QRgb>& palette, QRgb c)
{
    int best = 0;
    long bestDist = -1;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const long dr = qRed(c) - qRed(palette[i]), dg = qGreen(c) - qGreen(palette[i]),
                   db = qBlue(c) - qBlue(palette[i]);
        const long d = dr * dr + dg * dg + db * db;
        if (bestDist < 0 || d < bestDist) {
            bestDist = d;
            best = int(i);
        }
    }
    return best + 1;  // index 0 is the transparent entry
}

// Output callback of the GIF library: UserData is the buffer given to EGifOpen, and returning the
// full size reports success.
int WriteToBuffer(GifFileType* gif, const GifByteType* data, int size)
{
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), size);
    return size;
}

// Lets a unique_ptr free the colour map on each early return of Encode().
struct MapFree {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

bool Encode(GifFileType* gif, const QList<QImage>& frames, const Pixels& px, const std::vector<QRgb>& palette,
            int delayCs)
{
    const int w = frames.first().width(), h = frames.first().height();
    const std::unique_ptr<ColorMapObject, MapFree> map(GifMakeMapObject(256, nullptr));
    if (!map)
        return false;
    map->Colors[kTransparent] = {255, 255, 255};
    for (int i = 1; i < 256; ++i) {
        // Entries beyond the chosen palette are filled with black.
        const QRgb c = std::size_t(i - 1) < palette.size() ? palette[std::size_t(i - 1)] : 0;
        map->Colors[i] = {GifByteType(qRed(c)), GifByteType(qGreen(c)), GifByteType(qBlue(c))};
    }
    // Transparency, delays and looping need the GIF89a format. The version has to be set before
    // the screen descriptor, which writes the file header.
    EGifSetGifVersion(gif, true);
    if (EGifPutScreenDesc(gif, w, h, 8, kTransparent, map.get()) != GIF_OK)
        return false;
    if (frames.size() > 1) {
        // NETSCAPE2.0 application block: loop for ever.
        unsigned char name[] = "NETSCAPE2.0";
        // Sub-block id 1, then the loop count as two bytes, low byte first; a count of 0 means
        // endless.
        unsigned char loop[3] = {1, 0, 0};
        if (EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) != GIF_OK
            || EGifPutExtensionBlock(gif, 11, name) != GIF_OK || EGifPutExtensionBlock(gif, 3, loop) != GIF_OK
            || EGifPutExtensionTrailer(gif) != GIF_OK)
            return false;
    }
    std::vector<GifPixelType> line(std::size_t(w), 0);
    // Runs on across the frames and matches the flattened pixels only if each frame has the size
    // of the first.
    std::size_t at = 0;
    for (qsizetype f = 0; f < frames.size(); ++f) {
        // Clearing the area after a frame keeps it from showing through the transparent pixels of
        // the next. A single picture gets no delay.
        const GraphicsControlBlock gcb{DISPOSE_BACKGROUND, false, frames.size() > 1 ? delayCs : 0, kTransparent};
        GifByteType ext[4];
        const std::size_t extLength = EGifGCBToExtension(&gcb, ext);
        // The control block applies to the image that follows it, so it goes first; the null map
        // makes the image use the shared palette.
        if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(extLength), ext) != GIF_OK
            || EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) != GIF_OK)
            return false;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x, ++at)
                line[std::size_t(x)] = GifPixelType(px.clear[at] ? kTransparent : Nearest(palette, px.rgb[at]));
            if (EGifPutLine(gif, line.data(), w) != GIF_OK)
                return false;
        }
    }
    return true;
}

bool WriteFrames(const QString& path, const QList<QImage>& frames, int delayCs)
{
    // Encode() takes the size from the first frame, so there must be one.
    if (frames.isEmpty())
        return false;
    const Pixels px = Flatten(frames);
    // Transparent pixels are left out, so their hidden colours take no palette entries.
    std::vector<QRgb> opaque;
    for (std::size_t i = 0; i < px.rgb.size(); ++i)
        if (!px.clear[i])
            opaque.push_back(px.rgb[i]);
    const std::vector<QRgb> palette = ChoosePalette(opaque);

    QByteArray bytes;
    int error = 0;
    GifFileType* gif = EGifOpen(&bytes, WriteToBuffer, &error);
    if (!gif)
        return false;
    const bool encoded = Encode(gif, frames, px, palette, delayCs);
    // Closing comes first in the condition so that the library's handle is released even when
    // encoding failed.
    if (EGifCloseFile(gif, &error) != GIF_OK || !encoded)
        return false;
    QFile out(path);
    // A short write counts as failure too.
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes) == bytes.size();
}

}  // namespace

bool WriteGif(const QString& path, const QImage& picture)
{
    return WriteFrames(path, {picture}, 0);
}

bool WriteAnimatedGif(const QString& path, const QList<QImage>& frames, int delayCs)
{
    // A list of one frame gives a still picture: no loop block is written and the delay is
    // ignored.
    return WriteFrames(path, frames, delayCs);
}
