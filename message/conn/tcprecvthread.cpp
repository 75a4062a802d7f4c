#include "message/conn/tcprecvthread.h"

#include "core/base/log.h"
#include "core/json/jsonparse.h"
#include "core/winmsg/winmsgids.h"
#include "message/connactions.h"
#include "message/tcpframe.h"

#include <json/value.h>

#include <QDeadlineTimer>

#include <algorithm>

namespace {

constexpr int kAnswerMinSize = 21;
constexpr int kRecvChatIdWidth = 40;
constexpr int kPushSequenceOffset = 49;
constexpr int kPushMinSize = 53;
// Pushes already waiting when one is read go to the store together, up to this many.
constexpr qsizetype kMostPushesTogether = 200;
// Pushes the store refused are tried again after these pauses, by the clock, while the
// connection waits for its next frame in steps of kHeldWaitStepMs: within seconds at first, and
// a few times a minute while the store goes on refusing (a full disk can last for hours).
constexpr TBackOffSteps kHeldRetrySteps{2000, 2000, 20000};
constexpr int kHeldRefused = 1;
constexpr int kHeldWaitStepMs = 250;
// How long the login after the held pushes waits for the service to take their acknowledgement.
constexpr int kAcknowledgedEndWaitMs = 10000;
// The most bytes the thread holds; beyond them the rest waits at the server for a login.
constexpr qsizetype kMostHeldBytes = 64 * 1024 * 1024;
// The back-off pause is waited in steps of this, by the clock.
constexpr std::int64_t kBackOffStepMs = 250;

std::int32_t SequenceOf(const TPushFrame& push)
{
    return *FrameReader(push.frame).Int32(kPushSequenceOffset);
}

bool IsPush(std::int32_t command)
{
    return command >= kCmdPushFirst && command <= kCmdPushLast;
}

bool CarriesLists(std::int32_t command)
{
    return command == 61001 || command == 61004 || command == 61005 || command == 61101;
}

QString TcpRecvUtf8(const std::string& s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// An array with elements, or nothing.
std::optional<Json::Value> ParseArray(QByteArrayView utf8Json)
{
    Json::Value v;
    if (!ParseJson(std::string_view(utf8Json.data(), size_t(utf8Json.size())), &v) || !v.isArray() || v.empty())
        return std::nullopt;
    return v;
}

}  // namespace

std::optional<QStringList> TTcpNewRecvThread::ParseTextList(QByteArrayView utf8Json)
{
    auto v = ParseArray(utf8Json);
    if (!v)
        return std::nullopt;
    QStringList out;
    for (const Json::Value& e : *v)
        out << (e.isString() ? TcpRecvUtf8(e.asString()) : QString());
    return out;
}

std::optional<QList<tagSucessUserInfoParam>> TTcpNewRecvThread::ParseSuccessList(QByteArrayView utf8Json)
{
    auto v = ParseArray(utf8Json);
    if (!v)
        return std::nullopt;
    QList<tagSucessUserInfoParam> out;
    for (const Json::Value& e : *v) {
        tagSucessUserInfoParam p;
        p.aid = TcpRecvUtf8(JsonMemberString(e, "aid"));
        p.userid = TcpRecvUtf8(JsonMemberString(e, "userid"));
        p.cardid = TcpRecvUtf8(JsonMemberString(e, "cardid"));
        p.s101 = TcpRecvUtf8(JsonMemberString(e, "s101"));
        out << p;
    }
    return out;
}

bool TTcpNewRecvThread::LoginAndBeat()
{
    bool ok;
    {
        // The heartbeat and send threads must not write into the middle of a login exchange.
        std::lock_guard write(state_->tcpWriteLock);
        ok = Repair(session_);
    }
    if (ok) {
        // The server delivers again whatever was not acknowledged.
        held_.clear();
        heldBytes_ = 0;
        holdAcknowledgements_ = false;
        MarkHeld();
        readFailure_.clear();  // a failure of the connection left before is not this one's
        KickHeartbeat();
    }
    return ok;
}

void TTcpNewRecvThread::PauseAfterFailedLogin()
{
    TBackOff& backOff = state_->LoginBackOff();
    if (backOff.Due()) {
        // Nothing was recorded: the login waits for the user's, who wakes it.
        state_->PauseWhile(generation, state_->Options().retryPauseMs);
        return;
    }
    if (!CertificateRefusal().isEmpty())
        WriteLog(QStringLiteral("Recv Thread: the message server's %1; next try in %2 ms")
                     .arg(CertificateRefusal())
                     .arg(backOff.LastPauseMs()));
}

bool TTcpNewRecvThread::AwaitBackOff()
{
    const TBackOff& backOff = state_->LoginBackOff();
    while (!backOff.Due()) {
        // In steps, so that a clock moved by hand is followed too.
        if (!state_->PauseWhile(generation, int(std::min<std::int64_t>(backOff.WaitMs(), kBackOffStepMs))))
            return false;
    }
    return true;
}

void TTcpNewRecvThread::ConnectionEnded()
{
    FailPendingTcpMsgs();
    const QString failure = ReadFailure();
    if (failure.isEmpty() || !Current())
        return;  // the quiet way back in, or a stop
    const std::int64_t pause = state_->Broke(session_, failure);
    if (pause > 0)
        WriteLog(QStringLiteral("Recv Thread: the connection broke again (%1); next login in %2 ms")
                     .arg(failure)
                     .arg(pause));
}

void TTcpNewRecvThread::Progressed()
{
    if (state_->LoginBackOff().Failing())
        state_->LoginBackOff().Reset();
}

void TTcpNewRecvThread::Execute()
{
    while (Current() && !state_->EndedElsewhere()) {
        if (!AwaitBackOff())
            return;
        if (!LoginAndBeat()) {
            // Nothing is read from a connection that is not logged in: the next try logs in.
            PauseAfterFailedLogin();
            continue;
        }
        for (;;) {
            if (!Current())
                return;
            if (state_->EndedElsewhere()) {
                // Whatever the start window made of it, this session stays off until the user
                // logs in again; what still waits for an answer will not get one.
                FailPendingTcpMsgs();
                return;
            }
            bool failed;
            try {
                failed = !AwaitFrame() || !Dispatch();
            } catch (const std::exception& e) {
                // Reads catch their own errors, so this came from acting on a frame: the
                // connection is sound and the waiting messages still wait for their answers.
                WriteLog(QStringLiteral("Recv Thread: a frame could not be handled: %1")
                             .arg(QString::fromLocal8Bit(e.what())));
                failed = false;
            }
            if (failed)
                break;
        }
        ConnectionEnded();
    }
}

bool TTcpNewRecvThread::Dispatch()
{
    QByteArray frame;
    return ReadPacket(frame, false, ReadWait::NextFrame) && DispatchFrame(frame);
}

bool TTcpNewRecvThread::DispatchFrame(const QByteArray& frame)
{
    const auto command = FrameCommand(frame);
    if (!command)
        return true;
    if (*command == kCmdForcedOffline) {
        state_->MarkEndedElsewhere();
        WriteLog(QStringLiteral("Recv Thread: the session was ended elsewhere; nothing more is sent"));
        SendMessage(window, winmsg::startwnd::WM_TCPMSG_KICKED, 0, 0);
        return true;
    }
    if (IsPush(*command))
        return DispatchPushes(*command, frame);
    if (*command >= kCmdAnswerFirst && *command <= kCmdAnswerLast)
        DispatchAnswer(*command, frame);
    return true;
}

bool TTcpNewRecvThread::DispatchPushes(std::int32_t command, QByteArray first)
{
    QList<TPushFrame> pushes;
    QByteArray frame = std::move(first);
    for (;;) {
        // A push too short to carry its sequence value cannot be acknowledged: dropped.
        if (frame.size() >= kPushMinSize)
            pushes.append({command, std::move(frame)});
        if (pushes.size() >= kMostPushesTogether || !client || !client->InputWaiting(session_))
            break;
        if (!ReadPacket(frame)) {
            StoreAndAcknowledge(pushes);
            return false;
        }
        const auto next = FrameCommand(frame);
        if (!next || !IsPush(*next)) {
            StoreAndAcknowledge(pushes);
            return DispatchFrame(frame);
        }
        command = *next;
    }
    StoreAndAcknowledge(pushes);
    return true;
}

void TTcpNewRecvThread::StoreAndAcknowledge(const QList<TPushFrame>& pushes)
{
    if (pushes.isEmpty())
        return;
    auto store = state_->RecvStore();
    const int done = store ? store->StorePushes(*this, pushes) : int(pushes.size());
    if (!held_.empty() || holdAcknowledgements_) {
        // The heartbeat's sequence value acknowledges every push up to it, so none may pass a
        // push that is not stored: these wait behind the held ones, stored or not.
        Hold(pushes, done);
        if (done == pushes.size())
            RetryHeld();  // the store writes again
        return;
    }
    if (done > 0) {
        SetSequence(SequenceOf(pushes[done - 1]));
        KickHeartbeat();
        Progressed();
    }
    if (done < pushes.size()) {
        WriteLog(QStringLiteral("Recv Thread: pushes are held unacknowledged until the store takes them"));
        state_->HeldPushesBackOff().Reset();
        state_->HeldPushesBackOff().Failed(kHeldRefused, kHeldRetrySteps);
        Hold(pushes.mid(done), 0);
    }
}

void TTcpNewRecvThread::Hold(const QList<TPushFrame>& pushes, qsizetype stored)
{
    for (qsizetype i = 0; i < pushes.size() && !holdAcknowledgements_; ++i) {
        if (held_.size() >= std::size_t(std::max(state_->Options().mostPushesHeld, 1))
            || heldBytes_ + pushes[i].frame.size() > kMostHeldBytes) {
            holdAcknowledgements_ = true;
            WriteLog(QStringLiteral("Recv Thread: too many pushes held; the rest waits at the server for a login"));
            break;
        }
        held_.push_back({pushes[i], i < stored});
        heldBytes_ += pushes[i].frame.size();
    }
    MarkHeld();
}

void TTcpNewRecvThread::RetryHeld()
{
    auto store = state_->RecvStore();
    const auto unstored = std::find_if(held_.begin(), held_.end(), [](const THeldPush& h) { return !h.stored; });
    if (unstored != held_.end()) {
        // The first tells whether the store writes again, with one log line while it does not;
        // the rest then go together.
        if (store && store->StorePushes(*this, {unstored->push}) < 1) {
            state_->HeldPushesBackOff().Failed(kHeldRefused, kHeldRetrySteps);
            return;
        }
        state_->HeldPushesBackOff().Reset();
        unstored->stored = true;
        QList<TPushFrame> rest;
        for (auto it = std::next(unstored); it != held_.end(); ++it) {
            if (!it->stored)
                rest.append(it->push);
        }
        qsizetype done = store && !rest.isEmpty() ? store->StorePushes(*this, rest) : rest.size();
        for (auto it = std::next(unstored); it != held_.end() && done > 0; ++it) {
            if (!it->stored) {
                it->stored = true;
                --done;
            }
        }
    }
    std::optional<std::int32_t> acknowledged;
    while (!held_.empty() && held_.front().stored) {
        acknowledged = SequenceOf(held_.front().push);
        heldBytes_ -= held_.front().push.frame.size();
        held_.pop_front();
    }
    MarkHeld();
    if (acknowledged) {
        if (held_.empty())
            WriteLog(QStringLiteral("Recv Thread: the held pushes are stored and acknowledged"));
        SetSequence(*acknowledged);
        // With pushes left at the service, the connection acknowledges on its own before it is
        // left for a login: a heartbeat thread's write then would meet it half closed, and
        // repair it with a login of its own before the service has read the acknowledgement.
        if (!holdAcknowledgements_ || !held_.empty())
            KickHeartbeat();
    }
}

bool TTcpNewRecvThread::AwaitFrame()
{
    QDeadlineTimer quiet(client ? client->ReadTimeout() : state_->Options().readTimeoutMs);
    for (;;) {
        if (holdAcknowledgements_ && held_.empty()) {
            WriteLog(QStringLiteral("Recv Thread: the held pushes are stored; logging in again for those beyond them"));
            AcknowledgeBeforeLogin();
            return false;
        }
        if (held_.empty() || !Current())
            return true;
        if (state_->HeldPushesBackOff().Due()) {
            RetryHeld();
            continue;
        }
        if (!client || client->WaitInput(session_, kHeldWaitStepMs))
            return true;
        if (quiet.hasExpired()) {
            WriteLog(QStringLiteral("info: nothing received for %1 s; logging in again")
                         .arg(client->ReadTimeout() / 1000.0));
            return false;
        }
    }
}

void TTcpNewRecvThread::AcknowledgeBeforeLogin()
{
    // A kicked heartbeat would wait for the write lock that the login takes, and go out on the
    // new connection after the service has delivered everything unacknowledged again.
    TTcpHeartBeatAction beat;
    beat.SetParams(sequence);
    // The service serves the next connection's login at once, perhaps before it has read this
    // one's last bytes: the login waits until the service has taken them and ended this one.
    // Nothing else is written meanwhile (a write would find the connection half closed).
    std::lock_guard write(state_->tcpWriteLock);
    WritePacket(beat.FrameToBytes());
    if (client)
        client->FinishWriting(session_, kAcknowledgedEndWaitMs);
}

void TTcpNewRecvThread::MarkHeld()
{
    state_->pushesHeld = !held_.empty() || holdAcknowledgements_;
}

void TTcpNewRecvThread::DispatchAnswer(std::int32_t command, const QByteArray& frame)
{
    if (frame.size() < kAnswerMinSize)
        return;
    const FrameReader r(frame);
    const std::int32_t result = *r.Int32(9);
    TcpSendMsgRecord record = TakePendingTcpMsg(*r.Int64(13));
    if (!record)
        return;
    Progressed();
    record->status = result;
    qint64 at = kAnswerMinSize;
    if (result == 0) {
        if (auto id = r.FixedText(at, kRecvChatIdWidth)) {
            record->chatId = QString::fromUtf8(*id);
            at += kRecvChatIdWidth;
        }
        if (auto date = r.Int64(at)) {
            record->chatDate = *date;
            at += 8;
        }
    }
    if (result > 0 || (result == 0 && record->chatId.isEmpty())) {
        // Nothing to store it under, and nothing says the service refused it.
        WriteLog(QStringLiteral("Recv Thread: the answer %1 to message %2 is neither accepted nor refused (result %3):"
                                " the send failed")
                     .arg(command)
                     .arg(record->msgKey)
                     .arg(result));
        record->status = kTcpMsgUnclearAnswer;
        PostTcpMsgStatus(record);
        return;
    }
    auto store = state_->RecvStore();
    if (CarriesLists(command)) {
        // A text whose count runs past the frame's end is dropped with the texts after it.
        QByteArrayView texts[3];
        for (QByteArrayView& text : texts) {
            const std::int32_t count = r.Int32(at).value_or(0);
            if (r.Fits(at, 4))
                at += 4;
            if (count <= 0)
                continue;
            auto bytes = r.Bytes(at, count);
            if (!bytes)
                break;
            text = *bytes;
            at += count;
        }
        record->replyTexts1 = ParseTextList(texts[0]);
        record->replyTexts2 = ParseTextList(texts[1]);
        record->replyCards = ParseSuccessList(texts[2]);
    }
    // The record is out of the list: whatever the store does, its window must hear of it.
    try {
        if (result >= 0 && store && CarriesLists(command))
            store->StoreSentPersonMessage(*this, command, *record);
        else if (result >= 0 && store)
            store->StoreSentGroupMessage(*this, command, *record);
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("storing a sent message failed: %1").arg(QString::fromLocal8Bit(e.what())));
    }
    PostTcpMsgStatus(record);
}
