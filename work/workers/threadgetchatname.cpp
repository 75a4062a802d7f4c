#include "work/workers/threadgetchatname.h"

#include "core/winmsg/winmsgids.h"
#include "work/facades/chathistory.h"

TThreadGetChatName::TThreadGetChatName(WinId target, const QString& peerId, int kind) : target_(target)
{
    lookup_.peerId = peerId;
    lookup_.kind = kind;
}

void TThreadGetChatName::Execute()
{
    // The service's kinds: 0 a person, 2 a group (kind 3 is a group too).
    const int kind = lookup_.kind == 2 || lookup_.kind == 3 ? 2 : 0;
    if (const auto info = CtrlGetChatSoureinfo(lookup_.peerId, kind)) {
        lookup_.name = info->s101.trimmed();
        lookup_.cardId = info->cardid;
    }
    PostWinMessage(target_, winmsg::msglist::kChatNameMsg, 0, 0, WinPayload::Of(lookup_));
}
