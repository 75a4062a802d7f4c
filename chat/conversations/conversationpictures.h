#pragma once
#include "cards/collection/thumbnailstore.h"

#include <QHash>
#include <QImage>
#include <QString>

#include <vector>

// The pictures of the conversation rows, by index: each is the thumbnail of the peer's logo
// cache file, a picture a photo thread handed over, or the default picture of the chat kind.
// The cache file is looked at when its row is first painted after the picture was added,
// reloaded or marked stale, not on every paint: a list repainted on each push would otherwise
// ask the file system about every row it shows.
class TConversationPictures {
public:
    // A new picture for the peer of `kind` (normalized); -1 for a kind without a picture.
    int Add(const QString& peerId, int kind);
    // The picture follows its cache file again, dropping one handed over.
    void Reload(int index, const QString& peerId, int kind);
    // Every picture looks at its cache file again when next asked for: files another part of
    // the program rewrote show from then on.
    void MarkStale();
    // A 52 x 52 thumbnail with the fuchsia key ground of the photo threads.
    void Replace(int index, const QImage& keyed);
    // Null for an index without a picture.
    QImage Image(int index);

    // The default picture of a normalized chat kind: null for kinds without one.
    static QImage DefaultPicture(int kind);

private:
    struct Entry {
        // The cache file's name is made when the row is first painted: a list read whole at
        // login adds thousands of pictures, and shows a dozen.
        QString peerId;
        int kind = 0;
        QImage handedOver;
        QImage cached;  // the thumbnail of the cache file when last looked at; null when none
        bool looked = false;
    };

    std::vector<Entry> entries_;
    TThumbnailStore thumbnails_;
    QHash<int, QImage> defaults_;
};
