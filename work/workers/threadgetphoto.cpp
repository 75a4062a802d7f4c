#include "work/workers/threadgetphoto.h"

#include "core/base/textutil.h"
#include "core/store/accountstore.h"
#include "core/winmsg/winmsgids.h"
#include "work/facades/accountcard.h"
#include "work/facades/group.h"
#include "work/operationrunner.h"
#include "work/workers/loadgeneration.h"
#include "work/workers/logocache.h"
#include "work/workers/thumbnailhandover.h"

void TThreadGetPhoto::SetRequest(const QString& id, int mode, int kind)
{
    id_ = id;
    mode_ = mode;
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
    if (mode_ == 0)
        OwnPhoto();
    else
        Logo();
}

void TThreadGetPhoto::OwnPhoto()
{
    const QString photo = CtrlGetPhoto(QString(), 0);
    if (!photo.isEmpty() && DbUserSetPhoto(id_, photo) > 0)
        PostWinMessage(target_, winmsg::startwnd::WM_FUNCS_MSGBOXTHREAD);
}

void TThreadGetPhoto::Logo()
{
    QString logo;
    if (kind_ == 2 || kind_ == 3) {
        if (const auto info = CtrlGetGroupInfo(id_, 1))
            logo = info->grouplogo;
    } else if (kind_ == 0) {
        logo = CtrlGetPhoto(id_, 0);
    }
    if (logo.isEmpty())
        return;
    const QByteArray picture = Base64Decode(logo.toLatin1());
    SaveLogoCache(id_, picture);
    Synchronize([&] { HandOverThumbnail(target_, tag_, picture, &g_MessageImgGeneration, generation_); });
}
