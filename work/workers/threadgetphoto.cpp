/*
 * Fetches the user's own photo or a conversation's logo, as the request says. The logo path asks
 * the service, compares the answer's version with the noted one and, when it differs or the cached
 * file is gone, stores the picture and hands over a thumbnail. The setters must run before Resume,
 * as Execute reads their fields without a lock.
 */
#include "work/workers/threadgetphoto.h"

#include "core/base/globals.h"
#include "core/base/textutil.h"
#include "core/seams/clock.h"
#include "core/store/accountstore.h"
#include "core/text/resultcodes.h"
#include "core/winmsg/winmsgids.h"
#include "work/facades/account.h"
#include "work/facades/group.h"
#include "work/operationrunner.h"
#include "work/workers/loadgeneration.h"
#include "work/workers/logocache.h"
#include "work/workers/logocheck.h"
#include "work/workers/thumbnailhandover.h"

#include <QFileInfo>

void TThreadGetPhoto::SetRequest(const QString& id, PhotoRequest request, int kind)
{
    id_ = id;
    request_ = request;
    kind_ = kind;
}

void TThreadGetPhoto::SetTarget(WinId window, int tag)
{
    target_ = window;
    tag_ = tag;
}

void TThreadGetPhoto::Resume()
{
    OperationRunner().Start(*this);
}

void TThreadGetPhoto::Execute()
{
    switch (request_) {
    case PhotoRequest::OwnPhoto: OwnPhoto(); break;
    case PhotoRequest::ConversationLogo: Logo(); break;
    }
}

void TThreadGetPhoto::OwnPhoto()
{
    const QString photo = CtrlGetPhoto(QString(), 0);
    if (!photo.isEmpty() && DbUserSetPhoto(id_, photo) > 0)
        PostWinMessage(target_, winmsg::startwnd::WM_FUNCS_MSGBOXTHREAD);
}

void TThreadGetPhoto::Logo()
{
    bool answered = false;
    QString logo;
    QString version;
    // A kind other than 0, 2 and 3 sends no request and leaves answered false, so the method ends
    // below.
    if (kind_ == 2 || kind_ == 3) {
        const auto info = CtrlGetGroupInfo(id_, 1);
        answered = info || ServiceAnswered(ThreadMethodResult);
        if (info)
            logo = info->grouplogo;
    } else if (kind_ == 0) {
        const tagPhotoAnswer answer = CtrlGetPhotoAnswer(id_, 0);
        answered = answer.answered;
        logo = answer.photo;
        // An addtime of 1700 gives the version "t1700"; without one, as for groups, the version is
        // made from the logo text further down.
        if (answer.addtime > 0)
            version = QLatin1Char('t') + QString::number(answer.addtime);
    }
    // Without an answer nothing is noted: the next start asks again.
    if (!answered)
        return;
    tagLogoCheck check = ReadLogoCheck(id_);
    check.answeredMs = Clock().NowMs();
    if (version.isEmpty() && !logo.isEmpty())
        version = LogoDigestVersion(logo);
    // No logo, or the one the cache holds: the picture shown stays.
    if (logo.isEmpty() || (version == check.version && QFileInfo::exists(LogoCachePath(id_)))) {
        SaveLogoCheck(id_, check);
        return;
    }
    const QByteArray picture = Base64Decode(logo.toLatin1());
    // If the file cannot be stored, the note stays as it was, so a version is never recorded
    // without its picture; the thumbnail is still handed over.
    if (SaveLogoCache(id_, picture)) {
        check.version = version;
        SaveLogoCheck(id_, check);
    }
    Synchronize([&] { HandOverThumbnail(target_, tag_, picture, &g_MessageImgGeneration, generation_); });
}
