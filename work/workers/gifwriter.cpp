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

bool Encode(const QImage& indexed, int fd)
{
    int error = 0;
    GifFileType* gif = EGifOpenFileHandle(fd, &error);
    if (!gif)
        return false;
    // The colour map of a GIF holds a power of two of entries.
    const std::unique_ptr<ColorMapObject, MapFree> map(GifMakeMapObject(256, nullptr));
    bool ok = map != nullptr;
    if (ok) {
        const QList<QRgb> table = indexed.colorTable();
        for (int i = 0; i < 256; ++i) {
            const QRgb c = i < table.size() ? table[i] : 0;
            map->Colors[i] = {static_cast<GifByteType>(qRed(c)), static_cast<GifByteType>(qGreen(c)),
                              static_cast<GifByteType>(qBlue(c))};
        }
        EGifSetGifVersion(gif, true);
        ok = EGifPutScreenDesc(gif, indexed.width(), indexed.height(), 8, 0, map.get()) == GIF_OK &&
             EGifPutImageDesc(gif, 0, 0, indexed.width(), indexed.height(), false, nullptr) == GIF_OK;
        std::vector<GifPixelType> line(indexed.width());
        for (int y = 0; ok && y < indexed.height(); ++y) {
            const uchar* row = indexed.constScanLine(y);
            line.assign(row, row + indexed.width());
            ok = EGifPutLine(gif, line.data(), indexed.width()) == GIF_OK;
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
    const QImage indexed = image.convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_Indexed8);
    QTemporaryFile temp(path + QStringLiteral(".XXXXXX"));
    if (!temp.open())
        return false;
    temp.setAutoRemove(true);
    const int fd = ::dup(temp.handle());
    if (fd < 0 || !Encode(indexed, fd)) {
        WriteLog(QStringLiteral("GIF preview not written: %1").arg(path));
        return false;
    }
    QFile::remove(path);
    if (!temp.rename(path))
        return false;
    temp.setAutoRemove(false);
    return true;
}
