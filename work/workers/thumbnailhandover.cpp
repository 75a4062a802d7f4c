/*
 * Turns a picture's bytes into a thumbnail and posts it to a window, as long as the page's load
 * generation is unchanged.
 */
#include "work/workers/thumbnailhandover.h"

#include "core/picture/picture.h"
#include "core/winmsg/winmsgids.h"
#include "work/workers/loadgeneration.h"

#include <QBuffer>
#include <QImage>

bool HandOverThumbnail(WinId target, int tag, const QByteArray& picture, const LoadGeneration* page, int generation)
{
    const auto current = [&] { return !page || page->Current() == generation; };
    if (!current())
        return false;
    QBuffer stream;
    stream.setData(picture);
    stream.open(QIODevice::ReadOnly);
    QImage thumbnail = MakeThumbnail52(stream);
    // The generation is checked again because the page may have reloaded during the decoding; a
    // null thumbnail is not posted either.
    if (thumbnail.isNull() || !current())
        return false;
    return PostWinMessage(target, winmsg::thumbpage::WM_THUMBNAIL_READY, 0, tag, WinPayload::Of(std::move(thumbnail)));
}
