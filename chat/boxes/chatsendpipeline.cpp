#include "chat/boxes/chatsendpipeline.h"

#include "work/facades/ownmessagecheck.h"

#include <algorithm>

TChatSendPipeline::TChatSendPipeline(const TOwnCopyWriter& copies, std::function<int()> sendKind)
    : copies_(copies), sendKind_(std::move(sendKind))
{}

TChatSendPipeline::Started TChatSendPipeline::Send(const TcpSendMsgRecord& planned)
{
    // Kept before it goes out: a store that refuses it later cannot lose what the user sent.
    return Start(planned, true);
}

TChatSendPipeline::Started TChatSendPipeline::SendAgain(const tagNewTcpSendMsgParam& failed)
{
    auto again = std::make_shared<tagNewTcpSendMsgParam>(failed);
    again->status = 0;
    again->chatId.clear();
    again->window = copies_.Window();
    // Sending again, also for the store.
    return Start(again, !again->localChatId.isEmpty());
}

TChatSendPipeline::Started TChatSendPipeline::Start(const TcpSendMsgRecord& record, bool writeCopy)
{
    Started started{++lastTicket_, record, std::nullopt};
    if (writeCopy)
        started.copyStored = copies_.Write(*record);
    waiting_.push_back({started.ticket, record});
    if (!StartChatSend(record, sendKind_(), copies_.Window()))
        PostTcpMsgStatus(record);
    return started;
}

void TChatSendPipeline::Written(const TcpSendMsgRecord& record, qintptr lParam)
{
    if (lParam != 0)
        return;
    // Only a record still waiting fails here; one an answer took has its outcome already.
    if (!record || !TakeChatSend(record))
        return;
    record->status = kTcpMsgNotWritten;
    PostTcpMsgStatus(record);
}

TChatSendPipeline::Settled TChatSendPipeline::Status(const TcpSendMsgRecord& record, qintptr lParam)
{
    const auto it = std::find_if(waiting_.begin(), waiting_.end(),
                                 [&](const WaitingSend& send) { return record && send.current == record; });
    if (it == waiting_.end())
        return {};
    // No answer, in time or before the connection broke, does not mean the service lacks it:
    // its history tells, once it can be read, before the user is offered to send it again.
    const bool unanswered = record->status == kTcpMsgExpired || record->status == kTcpMsgConnectionLost;
    if (unanswered && lParam != kSendOutcomeChecked && !record->localChatId.isEmpty() && ChatConnState()) {
        StartSendOutcomeCheck(ChatConnState(), record, copies_.Target(), !OutgoingChatWaiting(record->localChatId));
        return {Outcome::Checking, it->ticket, record, std::nullopt, false};
    }
    Settled settled{record->status < 0 ? Outcome::Failed : Outcome::Sent, it->ticket, record, std::nullopt, false};
    waiting_.erase(it);
    // The receive thread stores an accepted message; what it could not store, or a copy still
    // waiting for the store, is stored from here with the answer's chat id. A failure marks the
    // copy, so that it still offers to be sent again after a restart.
    if (record->status >= 0 && (record->storeFailed || OutgoingChatWaiting(record->localChatId)))
        settled.copyStored = copies_.Write(*record);
    else if (record->status >= 0)
        settled.storedByReceiver = true;  // at the service's time
    else if (!record->localChatId.isEmpty())
        settled.copyStored = copies_.Write(*record);
    return settled;
}
