/*
 * Uploads one made card and stores the returned id in the shared record before reporting.
 */
#include "work/threads/makecardmethodthread.h"

#include "work/facades/accountcard.h"

namespace {

constexpr int kOwnCard = 1;
// Source of a card the user made for the collection.
constexpr int kMadeCardSource = 11;

}  // namespace

TMakeCardMethodThread::TMakeCardMethodThread(int op, std::shared_ptr<tagmakecardparam> record, WinId replyWindow)
    : record_(std::move(record)), op_(op)
{
    SetReplyWindow(replyWindow);
}

void TMakeCardMethodThread::Execute()
{
    if (op_ == 0 && record_) {
        tagmakecardparam& p = *record_;
        // Only kind 1 sends the alias; kind 0, 2 or any other goes into the collection with source
        // 11, and its alias is ignored.
        p.result = p.cardkind == kOwnCard ? CtrlUploadCard_s(p.cardxml, p.alias, QString(), 0)
                                          : CtrlUploadCard_c(p.cardxml, kMadeCardSource, 0);
    }
    NotifyDone();
}
