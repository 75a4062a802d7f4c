/*
 * Writes heartbeats and outgoing chat messages on the shared connection, each from a thread of its
 * own. A kick leaves a client and a sequence value under kickM_, and the beat thread takes them
 * out before it writes, so a kicker does not wait for the network. Both threads hold the state's
 * tcpWriteLock across a write, its repair and the single second try, so their frames cannot mix.
 */
#include "message/conn/tcpsendthreads.h"

#include "core/winmsg/winmsgids.h"
#include "message/connactions.h"
#include "message/sendchatactions.h"

// A kick that comes before the last one was taken replaces it: kicks with 7 and then 9 give one
// beat with 9.
void TTcpNewSendBeatThread::Kick(std::shared_ptr<TTcpMsgClient> c, std::int32_t seq)
{
    {
        std::lock_guard lk(kickM_);
        nextClient_ = std::move(c);
        nextSequence_ = seq;
        kicked_ = true;
    }
    kickCv_.notify_one();
}

bool TTcpNewSendBeatThread::KickWaiting()
{
    std::lock_guard lk(kickM_);
    return kicked_;
}

void TTcpNewSendBeatThread::Stop()
{
    {
        std::lock_guard lk(kickM_);
        stop_ = true;
        nextClient_.reset();
    }
    kickCv_.notify_one();
}

void TTcpNewSendBeatThread::Execute()
{
    for (;;) {
        {
            std::unique_lock lk(kickM_);
            kickCv_.wait(lk, [this] { return kicked_ || stop_; });
            // Stop wins over a waiting kick, whose beat is then not written.
            if (stop_)
                break;
            kicked_ = false;
            client = std::move(nextClient_);
            sequence = nextSequence_;
        }
        try {
            TTcpHeartBeatAction action;
            action.SetParams(sequence);
            const QByteArray bytes = action.FrameToBytes();
            std::lock_guard write(state_->tcpWriteLock);
            if (!WritePacket(bytes) && !state_->EndedElsewhere() && RepairAfterWrite(WrittenSerial()))
                WritePacket(bytes);
        } catch (const std::exception&) {
            // one lost beat; the next kick writes again
        }
        client.reset();  // a stopped connection's client is not kept alive by an idle thread
    }
    client.reset();
    state_.reset();
}

// Without a record the fields keep what they already hold, and PackMessage builds the frame from
// that.
void TTcpNewSendMsgThread::TakeParams()
{
    if (!record_)
        return;
    msgKey = record_->msgKey;
    recversJson = record_->recversJson.toUtf8();
    contentJson = record_->contentJson.toUtf8();
    groupId = record_->groupId.toUtf8();
    groupFlag = record_->groupFlag;
    companyId = record_->companyId.toUtf8();
}

QByteArray TTcpNewSendMsgThread::PackMessage()
{
    TakeParams();
    TcpSendChatFields f;
    f.msgKey = msgKey;
    f.recversJson = recversJson;
    f.contentJson = contentJson;
    f.groupId = groupId;
    f.groupFlag = groupFlag;
    f.companyId = companyId;
    return BuildSendChatFrame(sendKind, f);
}

void TTcpNewSendMsgThread::Execute()
{
    op_ = 0;
    const QByteArray bytes = PackMessage();
    if (bytes.isEmpty()) {
        PostResult();
        return;
    }
    bool written;
    {
        std::lock_guard write(state_->tcpWriteLock);
        written = WritePacket(bytes);
        if (!written && !state_->EndedElsewhere() && RepairAfterWrite(WrittenSerial()))
            written = WritePacket(bytes);
    }
    // Set before PostResult, which sends op_ as lParam.
    op_ = written ? 1 : 0;
    PostResult();
}

void TTcpNewSendMsgThread::PostResult()
{
    // The payload's share keeps the record alive while the message is queued, so the address in
    // wParam stays valid.
    PostWinMessage(replyWindow_, messageNumber_, reinterpret_cast<qintptr>(record_.get()), op_,
                   WinPayload::Of(record_));
}
