#pragma once
#include "message/conn/tcpconnstate.h"
#include "message/pushes/pushstore.h"

// The storing step of the receive thread: pushes go to the push store and are announced to
// the thread's start window; the user's own messages are stored once the server accepted
// them. Installed on the connection with TTcpConnState::SetRecvStore by whoever starts it.
class TTcpRecvStore final : public ITcpRecvStore {
public:
    explicit TTcpRecvStore(TPushServiceLookups lookups) : pushes_(std::move(lookups)) {}

    TTcpPushStore& Pushes() { return pushes_; }

    int StorePushes(TTcpNewRecvThread& thread, const QList<TPushFrame>& pushes) override;
    // Answers 61001, 61004, 61005, 61101: one row per recipient the server confirmed; a
    // recipient refused or missing from the confirmation sets the status to -12.
    void StoreSentPersonMessage(TTcpNewRecvThread& thread, std::int32_t command,
                                tagNewTcpSendMsgParam& record) override;
    // Every other accepted answer (group and fixed-group messages).
    void StoreSentGroupMessage(TTcpNewRecvThread& thread, std::int32_t command, tagNewTcpSendMsgParam& record) override;

    // The same two without a thread (the receive thread passes itself only for its window). A
    // store error sets the record's storeFailed, for its window to store it again.
    void StoreSentPerson(std::int32_t command, tagNewTcpSendMsgParam& record);
    void StoreSentGroup(std::int32_t command, tagNewTcpSendMsgParam& record);

private:
    void StoreSentPersonRows(std::int32_t command, tagNewTcpSendMsgParam& record);
    void StoreSentGroupRows(std::int32_t command, tagNewTcpSendMsgParam& record);

    TTcpPushStore pushes_;
};
