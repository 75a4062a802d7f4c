#include "work/workers/threadgetchatname.h"

#include "core/store/conversationstore.h"
#include "core/text/resultcodes.h"
#include "core/winmsg/winmsgids.h"
#include "work/facades/chathistory.h"

TThreadGetChatName::TThreadGetChatName(WinId target, const QString& peerId, int kind) : target_(target)
{
    lookup_.peerId = peerId;
    lookup_.kind = kind;
}

void TThreadGetChatName::Execute()
{
    // The service's kinds: 0 a person, 2 a group (kinds 3 and 4 are groups too).
    const bool fixedGroup = lookup_.kind == kDepartmentConversation;
    const int kind = lookup_.kind == 2 || lookup_.kind == 3 || fixedGroup ? 2 : 0;
    const auto info = CtrlGetChatSoureinfo(lookup_.peerId, kind);
    lookup_.answered = info || ServiceAnswered(ThreadMethodResult);
    if (info) {
        // A fixed group of a scope goes by the scope's name, as the message store names it.
        const bool scopeNamed = fixedGroup && info->grouptype != 110 && info->grouptype != 111;
        lookup_.name = scopeNamed ? DeptScopeText(info->grouptype) : info->s101.trimmed();
        if (!fixedGroup)
            lookup_.cardId = info->cardid;
    }
    PostWinMessage(target_, winmsg::msglist::kChatNameMsg, 0, 0, WinPayload::Of(lookup_));
}
