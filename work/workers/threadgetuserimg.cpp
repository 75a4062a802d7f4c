/*
 * Loads one row's picture: the photo first for types below 10, then the card logo if that gave no
 * text. Execute compares the page's load generation with the creator's before each request and
 * before storing, so a reload stops the row at the next check. SetRequest and SetGeneration come
 * before Resume, since the pool thread reads their fields.
 */
#include "work/workers/threadgetuserimg.h"

#include "core/base/textutil.h"
#include "work/facades/account.h"
#include "work/facades/cards.h"
#include "work/workers/downloadpool.h"
#include "work/workers/loadgeneration.h"
#include "work/workers/logocache.h"
#include "work/workers/thumbnailhandover.h"

#include <QDir>

void TThreadGetUserImg::SetRequest(const QString& firstId, const QString& secondId, WinId window, int tag, int type,
                                   int kind, const QString& thirdId)
{
    firstId_ = firstId;
    secondId_ = secondId;
    target_ = window;
    tag_ = tag;
    type_ = type;
    kind_ = kind;
    thirdId_ = thirdId;
}

void TThreadGetUserImg::Resume()
{
    StartDownload(shared_from_this());
}

// Null means that no page guards the row, and Current then stays true.
const LoadGeneration* TThreadGetUserImg::Page() const
{
    switch (kind_) {
    case 0: return &g_CardListImgGeneration;
    case 1: return &g_GroupImgGeneration;
    default: return nullptr;
    }
}

bool TThreadGetUserImg::Current() const
{
    const LoadGeneration* page = Page();
    return !page || page->Current() == generation_;
}

void TThreadGetUserImg::Execute()
{
    // A page that reloaded while this row waited for a pool thread asks nothing for it.
    if (!Current())
        return;
    QDir().mkpath(LogoCacheFolder());
    QString text;
    QString cacheId;
    if (type_ < 10) {
        const QString& id = kind_ == 0 ? firstId_ : kind_ == 1 ? secondId_ : thirdId_;
        text = CtrlGetPhoto(id, kind_);
        cacheId = id;
    }
    if (text.isEmpty()) {
        if (!Current())
            return;
        text = CtrlGetlogo(secondId_);
        if (text.isEmpty())
            return;
        // The logo belongs to the second id, so it is cached under that one even when the photo of
        // another id was asked for first.
        cacheId = secondId_;
    }
    // A page that reloaded meanwhile wants nothing of this row any more, not even its file.
    if (!Current())
        return;
    const QByteArray picture = Base64Decode(text.toLatin1());
    SaveLogoCache(cacheId, picture);
    Synchronize([&] { HandOverThumbnail(target_, tag_, picture, Page(), generation_); });
}
