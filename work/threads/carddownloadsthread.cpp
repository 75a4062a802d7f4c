/*
 * Works through the cards of a shared record in order, writing each one's card and code back into
 * it. EndsBatch separates a failure of one card from one that stops the loop. The stop code is
 * copied to ThreadMethodResult before NotifyDone, so it is in place when the batch is reported.
 */
#include "work/threads/carddownloadsthread.h"

#include "core/text/resultcodes.h"
#include "work/facades/cards.h"

namespace {
constexpr int kSessionExpired = -903;
// The flag every company window fetches a card with.
constexpr int kCardDataOnly = 1;
}  // namespace

TCardDownloadsThread::TCardDownloadsThread(std::shared_ptr<tagCardDownloads> record, WinId replyWindow)
    : record_(std::move(record))
{
    SetReplyWindow(replyWindow);
}

bool TCardDownloadsThread::EndsBatch(int code)
{
    return code == kResultRequestFailed || code == kSessionExpired || code == kResultUnreadableAnswer
        || ServiceStatusOf(code) != 0;
}

void TCardDownloadsThread::Execute()
{
    tagCardDownloads& p = *record_;
    p.stopCode = 0;
    const qint64 all = qint64(p.cards.size());
    qint64 done = 0;
    for (tagCardDownload& c : p.cards) {
        if (Terminated()) {
            p.stopCode = kResultRequestFailed;
            break;
        }
        // Cleared for each card, so a code left by an earlier card cannot be taken for this one's.
        ThreadMethodResult = 0;
        c.card = CtrlDownCardNew(c.cardId, p.cardClass, p.where, kCardDataOnly);
        // A missing card never yields 0: with no code set by the request, kResultNoCode stands in.
        const int code = c.card ? 0 : ThreadMethodResult != 0 ? ThreadMethodResult : kResultNoCode;
        if (EndsBatch(code)) {
            p.stopCode = code;
            // Leaves before c.code is written, so this failure is found in stopCode only.
            break;
        }
        c.code = code;
        if (p.progress)
            p.progress(++done, all);
    }
    ThreadMethodResult = p.stopCode;
    NotifyDone();
}
