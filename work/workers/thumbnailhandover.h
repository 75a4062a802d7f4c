#pragma once
#include "core/winmsg/winmsg.h"

#include <QByteArray>

class LoadGeneration;

// Main thread only (the picture threads call it through Synchronize, so a page reload and the
// check cannot interleave). When `page` (null: not guarded) still has the value `generation`,
// makes the 52 x 52 thumbnail of `picture` and posts it to `target` as WM_THUMBNAIL_READY
// (payload: the QImage, which the receiver owns; lParam: `tag`). A stale page or bytes that
// hold no picture post nothing. True when a thumbnail was posted.
bool HandOverThumbnail(WinId target, int tag, const QByteArray& picture, const LoadGeneration* page, int generation);
