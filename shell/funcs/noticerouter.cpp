#include "shell/funcs/noticerouter.h"

#include "core/winmsg/winmsgids.h"

using namespace winmsg::startwnd;

namespace {
// A new message (kind 1) or exchange request (kind 2): the main window is told, with a pop-up
// first when it cannot be seen; before the user entered it, the tray blinks instead. `text`
// goes with the main window's event.
void Announce(int kind, const QString& text, const NoticeState& state, NoticeActions& out, bool& notified)
{
    if (state.mainInUse) {
        notified = false;
        if (!state.mainShowing) {
            out.popNotices << kind;
            notified = true;
        }
        out.areaEvents << NoticeAreaEvent{kind, !notified, text};
        out.flashMain = true;
    } else {
        out.blinkKinds << kind;
        notified = true;
    }
}
}  // namespace

NoticeActions RouteNotice(int bits, const QString& text, const NoticeState& state)
{
    NoticeActions out;
    bool notified = false;
    if (bits & (kNoticeCardsChanged | kNoticeCardUpdate))
        out.startCardUpdate = true;
    // The login started from the messages button opens that area anyway.
    // The message list reloads the conversation the peer id names.
    if ((bits & (kNoticeSystemMessage | kNoticeChatMessage)) && state.pendingArea != 1)
        Announce(1, text, state, out, notified);
    if (bits & kNoticeExchange)
        Announce(2, QString(), state, out, notified);
    if ((bits & kNoticeCardLogo) && state.mainInUse)
        out.areaEvents << NoticeAreaEvent{3, !notified, text};
    for (const int bit : {kNoticeCompanyNotice, kNoticeCompanyShare}) {
        if (!(bits & bit))
            continue;
        if (state.mainInUse)
            out.areaEvents << NoticeAreaEvent{4, false, text};
        else
            out.companyBits |= bit;
    }
    out.playNotice = notified;
    return out;
}
