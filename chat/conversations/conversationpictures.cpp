/*
 * Keeps one entry per picture index and picks what a row paints from three sources in turn: the
 * picture handed over, the thumbnail of the peer's cache file, then the default of the chat kind.
 * Image fills the last two on demand, so adding, reloading and marking stale read no file.
 */
#include "chat/conversations/conversationpictures.h"

#include "core/picture/picture.h"
#include "work/workers/logocache.h"

namespace {

QString DefaultPictureName(int kind)
{
    switch (kind) {
    case 0: return QStringLiteral("IDB_BITMAP_DEFAULTMSGUSERPHOTO");
    case 1: return QStringLiteral("IDB_BITMAP_DEFAULTMSGCOMPHOTO");
    case 2: return QStringLiteral("IDB_PNG_DEFGRPLOGO");
    case 3: return QStringLiteral("IDB_BITMAP_DEFAULTMSGGROUPPHOTO");
    case 4: return QStringLiteral("IDB_BITMAP_DEFAULTMSGFIXGRPPHOTO");
    default: return {};
    }
}

}  // namespace

int TConversationPictures::Add(const QString& peerId, int kind)
{
    if (DefaultPictureName(kind).isEmpty())
        return -1;
    // Entries are appended or overwritten in place, not erased, so an index given to a row stays
    // good.
    entries_.push_back({peerId, kind, {}, {}, false});
    return int(entries_.size()) - 1;
}

void TConversationPictures::Reload(int index, const QString& peerId, int kind)
{
    if (index < 0 || index >= int(entries_.size()))
        return;
    entries_[size_t(index)] = {peerId, kind, {}, {}, false};
}

void TConversationPictures::MarkStale()
{
    // A picture handed over still comes before the file; Reload is what drops it.
    for (Entry& e : entries_)
        e.looked = false;
}

void TConversationPictures::Replace(int index, const QImage& keyed)
{
    if (index >= 0 && index < int(entries_.size()))
        entries_[size_t(index)].handedOver = TThumbnailStore::FromKeyed(keyed);
}

QImage TConversationPictures::Image(int index)
{
    if (index < 0 || index >= int(entries_.size()))
        return {};
    Entry& e = entries_[size_t(index)];
    if (!e.handedOver.isNull())
        return e.handedOver;
    if (!e.looked) {
        e.cached = thumbnails_.Thumbnail(LogoCachePath(e.peerId));
        // Set even when no thumbnail came back, so a missing file is not asked for again on the
        // next paint.
        e.looked = true;
    }
    if (!e.cached.isNull())
        return e.cached;
    auto it = defaults_.find(e.kind);
    if (it == defaults_.end())
        it = defaults_.insert(e.kind, DefaultPicture(e.kind));
    return *it;
}

QImage TConversationPictures::DefaultPicture(int kind)
{
    const QString name = DefaultPictureName(kind);
    // The kinds' pictures fill their square, a photo's thumbnail does not: framed as a
    // thumbnail, a group's picture is no larger, nor further left, than a person's photo.
    return name.isEmpty() ? QImage() : FrameAsThumbnail(LoadPngResource(name));
}
