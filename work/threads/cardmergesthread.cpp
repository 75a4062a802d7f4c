/*
 * Sends the merges of a shared record in order and notes a code for each one sent. Before each
 * request the loop looks at two separate stops: the thread's termination, which counts as a
 * failure, and the window's stopAsked, which does not. ThreadMethodResult takes the stop code
 * before NotifyDone.
 */
#include "work/threads/cardmergesthread.h"

#include "core/base/globals.h"
#include "core/text/resultcodes.h"
#include "work/facades/company.h"

TCardMergesThread::TCardMergesThread(std::shared_ptr<tagCardMerges> record, WinId replyWindow)
    : record_(std::move(record))
{
    SetReplyWindow(replyWindow);
}

bool TCardMergesThread::EndsBatch(int code)
{
    constexpr int kSessionExpired = -903;
    return code == kResultRequestFailed || code == kSessionExpired || code == kResultOutcomeUnknown
        || code == kResultServiceStatus || ServiceStatusOf(code) != 0 || code == kResultUnreadableAnswer;
}

void TCardMergesThread::Execute()
{
    tagCardMerges& p = *record_;
    p.stopCode = 0;
    p.stopped = false;
    const qint64 all = qint64(p.merges.size());
    qint64 done = 0;
    for (tagCardMerge& m : p.merges) {
        if (Terminated()) {
            p.stopCode = kResultRequestFailed;
            break;
        }
        // stopCode stays 0 here, so stopped is what tells an asked stop from a batch that ran to
        // its end.
        if (p.stopAsked) {
            p.stopped = true;
            break;
        }
        ThreadMethodResult = 0;
        const bool merged = CtrlUnitecompanycard(m.request.companyid, m.request.tocardid, m.request.fromcardids);
        const int code = merged ? 0 : ThreadMethodResult != 0 ? ThreadMethodResult : kResultNoCode;
        // Stored and counted before EndsBatch is consulted, so the merge that ends the batch keeps
        // its own code: if the second of five fails that way, two have codes and three have none.
        m.code = code;
        if (p.progress)
            p.progress(++done, all);
        if (EndsBatch(code)) {
            p.stopCode = code;
            break;
        }
    }
    ThreadMethodResult = p.stopCode;
    NotifyDone();
}
