#include "work/workers/gifwriter.h"

#include "core/base/log.h"

#include <QFile>
#include <QImage>
#include <QTemporaryFile>

#include <gif_lib.h>

#include <memory>
#include <unistd.h>
#include <vector>

namespace {

struct MapFree {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

// Writes `pixels` (indexes into `colours`, 256 entries) as one frame.
bool Encode(int width, int height, const std::vector<GifByteType>& pixels, const std::vector<GifColorType>& colours,
            int fd)
{
    int error = 0;
    GifFileType* gif = EGifOpenFileHandle(fd, &error);
    if (!gif)
        return false;
    // The colour map of a GIF holds a power of two of entries.
    const std::unique_ptr<ColorMapObject, MapFree> map(GifMakeMapObject(256, colours.data()));
    bool ok = map != nullptr;
    if (ok) {
        EGifSetGifVersion(gif, true);
        ok = EGifPutScreenDesc(gif, width, height, 8, 0, map.get()) == GIF_OK
            && EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
        std::vector<GifPixelType> line(static_cast<size_t>(width));
        for (int y = 0; ok && y < height; ++y) {
            const auto row = pixels.begin() + qsizetype(y) * width;
            line.assign(row, row + width);
            ok = EGifPutLine(gif, line.data(), width) == GIF_OK;
        }
    }
    // Closing also closes the file handle.
    return EGifCloseFile(gif, &error) == GIF_OK && ok;
}

}  // namespace

bool WriteGifFile(const QImage& image, const QString& path)
{
    if (image.isNull())
        return false;
    // giflib's median cut picks the 256 colours without dithering: a photo's preview keeps
    // smooth grounds instead of the grain of a fixed palette with error diffusion.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const int width = rgb.width();
    const int height = rgb.height();
    const size_t count = size_t(width) * size_t(height);
    std::vector<GifByteType> red(count), green(count), blue(count), pixels(count);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const size_t at = size_t(y) * size_t(width) + size_t(x);
            red[at] = GifByteType(qRed(row[x]));
            green[at] = GifByteType(qGreen(row[x]));
            blue[at] = GifByteType(qBlue(row[x]));
        }
    }
    int colourCount = 256;
    std::vector<GifColorType> colours(256, GifColorType{0, 0, 0});
    if (GifQuantizeBuffer(unsigned(width), unsigned(height), &colourCount, red.data(), green.data(), blue.data(),
                          pixels.data(), colours.data())
        != GIF_OK) {
        WriteLog(QStringLiteral("GIF preview not quantised: %1").arg(path));
        return false;
    }
    // The quantiser keeps five bits of each primary; every entry becomes the exact mean of the
    // pixels it stands for, so a plain white or red ground stays exactly that.
    struct Sum {
        quint64 red = 0, green = 0, blue = 0, count = 0;
    };
    std::vector<Sum> sums(256);
    for (size_t at = 0; at < count; ++at) {
        Sum& sum = sums[pixels[at]];
        sum.red += red[at];
        sum.green += green[at];
        sum.blue += blue[at];
        ++sum.count;
    }
    for (size_t i = 0; i < sums.size(); ++i) {
        const Sum& sum = sums[i];
        if (sum.count == 0)
            continue;
        const auto mean = [&sum](quint64 total) { return GifByteType((total + sum.count / 2) / sum.count); };
        colours[i] = GifColorType{mean(sum.red), mean(sum.green), mean(sum.blue)};
    }
    QTemporaryFile temp(path + QStringLiteral(".XXXXXX"));
    if (!temp.open())
        return false;
    temp.setAutoRemove(true);
    const int fd = ::dup(temp.handle());
    if (fd < 0 || !Encode(width, height, pixels, colours, fd)) {
        WriteLog(QStringLiteral("GIF preview not written: %1").arg(path));
        return false;
    }
    QFile::remove(path);
    if (!temp.rename(path))
        return false;
    temp.setAutoRemove(false);
    return true;
}
