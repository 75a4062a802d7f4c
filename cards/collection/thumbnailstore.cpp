/*
 * Turns picture files into small square thumbnails and keeps them in memory. Each request first
 * reads the file's version and answers from the store if it matches; otherwise the file is decoded
 * and the entry replaced. A hash finds entries by path, and a list of paths holds the order of
 * use, each entry pointing at its own place in that list. The two must change together.
 */
#include "cards/collection/thumbnailstore.h"

#include "core/picture/picture.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>

#include <algorithm>

#include <sys/stat.h>

namespace {
constexpr int kSide = 52;
constexpr int kPictureSide = 40;
constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;
}  // namespace

TThumbnailStore::Version TThumbnailStore::FileVersion(const QString& path)
{
    // One stat and no local-time conversion (QFileInfo's times are local, and each conversion
    // looks at the zone file): a page of rows asks this for every row.
    struct stat st {};
    // A missing path, a directory or another special file all give the default version, whose
    // `exists` is false.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    return {true, std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, std::int64_t(st.st_size)};
}

QImage TThumbnailStore::Thumbnail(const QString& path)
{
    const Version version = FileVersion(path);
    if (!version.exists)
        return {};
    auto it = images_.find(path);
    if (it != images_.end() && it->version == version) {
        // splice moves the node without copying it, so the iterator kept in the entry stays valid.
        uses_.splice(uses_.begin(), uses_, it->use);
        return it->image;
    }
    // Files above 64 MiB are not decoded and give a null image.
    QImage image = version.size <= kMaxFileBytes ? Decode(path) : QImage();
    // The outdated entry goes even when decoding failed, so an old picture is never returned for a
    // changed file.
    if (it != images_.end()) {
        uses_.erase(it->use);
        images_.erase(it);
    }
    // Failures are not kept: the next request for the path tries the file again.
    if (image.isNull())
        return {};
    uses_.push_front(path);
    images_.insert(path, Entry{version, image, uses_.begin()});
    while (int(images_.size()) > capacity_) {
        // The hash entry goes first, because its key is read from the list node that the next line
        // destroys.
        images_.remove(uses_.back());
        uses_.pop_back();
    }
    return image;
}

QImage TThumbnailStore::Decode(const QString& path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return {};
    const TRect box = FitRect(kSide, kPictureSide, size.width(), size.height());
    // A very long, thin picture could round to a side of 0, so each side is at least one pixel.
    const QSize scaled(std::max(1, box.Width()), std::max(1, box.Height()));
    // Decoding straight to the small size skips most of a large photo's pixels.
    reader.setScaledSize(scaled);
    const QImage picture = reader.read();
    if (picture.isNull())
        return {};
    QImage thumb(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    thumb.fill(Qt::transparent);
    QPainter p(&thumb);
    const QRect target(box.Left, box.Top, scaled.width(), scaled.height());
    // White goes under the picture so that its transparent parts don't show the row behind.
    p.fillRect(target, Qt::white);
    p.drawImage(target, picture);
    return thumb;
}

QImage TThumbnailStore::FromKeyed(const QImage& keyed)
{
    if (keyed.isNull())
        return {};
    // In this format a pixel is one QRgb with plain colour values, which the key comparison needs.
    QImage image = keyed.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = kThumbnailKeyColor.rgb();
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] & 0xFFFFFF) == (key & 0xFFFFFF))
                line[x] = 0;
    }
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void TThumbnailStore::Clear()
{
    images_.clear();
    uses_.clear();
}
