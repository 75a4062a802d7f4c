#include "shell/funcs/noticerouter.h"

#include "core/winmsg/winmsgids.h"

using namespace winmsg::startwnd;

namespace {
// A new message or exchange request: the main window is told, with a pop-up
// first when it cannot be seen; before the user entered it, the tray blinks instead. `text`
// goes with the main window's event.
void Announce(AreaEvent kind, const QString& text, const NoticeState& state, NoticeActions& out, bool& notified)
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
        Announce(AreaEvent::NewMessage, text, state, out, notified);
    if (bits & kNoticeExchange)
        Announce(AreaEvent::ExchangeRequest, QString(), state, out, notified);
    if ((bits & kNoticeCardLogo) && state.mainInUse)
        out.areaEvents << NoticeAreaEvent{AreaEvent::CardLogoChanged, !notified, text};
    for (const int bit : {kNoticeCompanyNotice, kNoticeCompanyShare}) {
        if (!(bits & bit))
            continue;
        if (state.mainInUse)
            out.areaEvents << NoticeAreaEvent{AreaEvent::CompanyNotice, false, text};
        else
            out.companyBits |= bit;
    }
    out.playNotice = notified;
    return out;
}
