#pragma once
#include <QHash>
#include <QImage>
#include <QString>

#include <cstdint>
#include <list>

// Decoded 52 x 52 thumbnails of the logo cache, kept by file path and modification time, so
// that paging back through the collection decodes nothing. A file rewritten by a picture
// thread has a new time (or size) and is decoded again. The least recently used pictures go first
// once the store holds `capacity` of them. Main thread only.
class TThumbnailStore {
public:
    explicit TThumbnailStore(int capacity = 2000) : capacity_(capacity) {}

    // The thumbnail of the picture file at `path`, the white box of the picture at most 40
    // pixels long centred on a transparent ground; null when the file is missing or holds no
    // picture we load.
    QImage Thumbnail(const QString& path);
    // A 52 x 52 thumbnail with the fuchsia key ground of the picture threads, made transparent.
    static QImage FromKeyed(const QImage& keyed);
    int Size() const { return int(images_.size()); }
    void Clear();

private:
    // A file's version: its modification time (ns) and size.
    struct Version {
        bool exists = false;
        std::int64_t modifiedNs = 0;
        std::int64_t size = 0;
        bool operator==(const Version&) const = default;
    };
    static Version FileVersion(const QString& path);

    struct Entry {
        Version version;
        QImage image;
        std::list<QString>::iterator use;
    };
    static QImage Decode(const QString& path);

    int capacity_;
    QHash<QString, Entry> images_;
    std::list<QString> uses_;  // most recent first
};
