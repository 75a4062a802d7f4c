#include "cards/collection/thumbnailstore.h"

#include "core/picture/picture.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <algorithm>

namespace {
constexpr int kSide = 52;
constexpr int kPictureSide = 40;
constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;
}  // namespace

QImage TThumbnailStore::Thumbnail(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return {};
    const QDateTime modified = info.lastModified();
    auto it = images_.find(path);
    if (it != images_.end() && it->modified == modified) {
        uses_.splice(uses_.begin(), uses_, it->use);
        return it->image;
    }
    QImage image = info.size() <= kMaxFileBytes ? Decode(path) : QImage();
    if (it != images_.end()) {
        uses_.erase(it->use);
        images_.erase(it);
    }
    if (image.isNull())
        return {};
    uses_.push_front(path);
    images_.insert(path, Entry{modified, image, uses_.begin()});
    while (int(images_.size()) > capacity_) {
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
    p.fillRect(target, Qt::white);
    p.drawImage(target, picture);
    return thumb;
}

QImage TThumbnailStore::FromKeyed(const QImage& keyed)
{
    if (keyed.isNull())
        return {};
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
