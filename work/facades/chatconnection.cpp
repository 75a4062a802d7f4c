#include "work/facades/chatconnection.h"

#include "core/base/log.h"
#include "message/conn/tcpsendthreads.h"
#include "message/history/historythread.h"

#include <mutex>

namespace {

std::mutex g_stateM;
std::shared_ptr<TTcpConnState> g_state;

}  // namespace

void SetChatConnState(std::shared_ptr<TTcpConnState> state)
{
    std::lock_guard lk(g_stateM);
    g_state = std::move(state);
}

std::shared_ptr<TTcpConnState> ChatConnState()
{
    std::lock_guard lk(g_stateM);
    return g_state;
}

bool StartChatSend(const TcpSendMsgRecord& record, int sendKind, WinId replyWindow, int messageNumber)
{
    if (!record)
        return false;
    const auto state = ChatConnState();
    if (!state) {
        WriteLog(QStringLiteral("chat send: no message connection"));
        record->status = kTcpMsgNotWritten;
        return false;
    }
    auto thread = std::make_shared<TTcpNewSendMsgThread>(state);
    thread->sendKind = sendKind;
    thread->SetRecord(record);
    thread->SetReplyWindow(replyWindow);
    thread->SetMessageNumber(messageNumber);
    AddPendingTcpMsg(record);
    thread->StartThread();
    return true;
}

bool TakeChatSend(const TcpSendMsgRecord& record)
{
    return record && TakePendingTcpMsg(record);
}

TChatHistoryThread::TChatHistoryThread(std::shared_ptr<tagHistoryQueryParam> query) : query_(std::move(query)) {}

void TChatHistoryThread::Execute()
{
    const auto state = ChatConnState();
    if (state && query_) {
        // Runs here, on this operation thread; it reports to nobody, this thread reports.
        auto wait = std::make_shared<TTcpNewWaitThread>(state, query_);
        wait->RunHere();
        answered_ = query_->personRows.has_value() || query_->groupRows.has_value();
    } else {
        WriteLog(QStringLiteral("history query: no message connection"));
    }
    NotifyDone();
}
