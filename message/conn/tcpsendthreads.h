#pragma once
#include "core/winmsg/winmsgids.h"
#include "message/conn/pendingtcpmsgs.h"
#include "message/conn/tcpbasethread.h"

#include <condition_variable>
#include <mutex>

// Writes one heartbeat (the last sequence value received, so it also acknowledges pushes)
// each time it is kicked. Kicks that come while a beat is being written are not lost: they
// give one more beat, with the newest sequence value, right after it.
class TTcpNewSendBeatThread : public TTcpNewBaseThread {
public:
    using TTcpNewBaseThread::TTcpNewBaseThread;

    // Any thread: the client and sequence value of the next beat, and wake up.
    void Kick(std::shared_ptr<TTcpMsgClient> client, std::int32_t sequence);
    // Ends the thread after the beat it may be writing.
    void Stop();
    // Whether a kick waits for the thread to take it: false once a beat is under way.
    bool KickWaiting();

protected:
    void Execute() override;

private:
    std::mutex kickM_;
    std::condition_variable kickCv_;
    bool kicked_ = false;
    bool stop_ = false;
    std::shared_ptr<TTcpMsgClient> nextClient_;
    std::int32_t nextSequence_ = 0;
};

// Writes one outgoing chat message and reports to its window with WM_TCPMSG_WRITTEN (1037):
// wParam the record's address, lParam 1 when the frame went out, 0 when not; the payload is a
// share of the record. The record stays in the pending list; its answer comes as 1025.
class TTcpNewSendMsgThread : public TTcpNewBaseThread {
public:
    using TTcpNewBaseThread::TTcpNewBaseThread;

    // Set by the creator before StartThread.
    void SetRecord(TcpSendMsgRecord record) { record_ = std::move(record); }
    void SetReplyWindow(WinId w) { replyWindow_ = w; }
    void SetMessageNumber(int number) { messageNumber_ = number; }

    // Copies the record's fields (UTF-8); nothing when there is no record.
    void TakeParams();
    // The frame of `sendKind`; empty for a kind outside 0-5.
    QByteArray PackMessage();

    int sendKind = 0;
    std::int64_t msgKey = 0;
    QByteArray recversJson;
    QByteArray contentJson;
    QByteArray groupId;
    std::int32_t groupFlag = 0;
    QByteArray companyId;

    int Op() const { return op_; }

protected:
    void Execute() override;

private:
    void PostResult();

    TcpSendMsgRecord record_;
    WinId replyWindow_ = 0;
    int messageNumber_ = winmsg::chatwnd::WM_TCPMSG_WRITTEN;
    std::atomic<int> op_{0};
};
