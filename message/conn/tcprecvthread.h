#pragma once
#include "message/conn/pendingtcpmsgs.h"
#include "message/conn/tcpbasethread.h"

#include <QList>
#include <QStringList>

#include <cstdint>
#include <deque>
#include <optional>

// The reading side of the shared message connection: logs in, then reads frame after frame.
// Answers to chat messages go back to their windows, a forced log-off is sent to the start
// window and ends the session for good: after it nothing is written and nobody connects
// until the connection is started again. Pushes are handed to the store, those that arrived
// together at once, and are acknowledged by a heartbeat once stored. A push the store refused
// is held here with every push after it, unacknowledged, and tried again after pauses that
// grow from a few seconds (TTcpConnState::HeldPushesBackOff), and at once when a later push was
// stored: once the store takes it, it and those after it
// are acknowledged, with no new login. A failed read fails every waiting message and logs in
// again; the server then delivers again what was not acknowledged. Failures again and again,
// with nothing carried between them, wait longer each time (TTcpConnState::Failed). A frame
// longer than the client takes does not end the connection: it is read past and handled as
// what ReadPacket kept of it. The thread runs while its generation is current.
class TTcpNewRecvThread : public TTcpNewBaseThread {
public:
    using TTcpNewBaseThread::TTcpNewBaseThread;

    void SetWindow(WinId w) { window = w; }
    // Reads one frame and acts on it; false only when no frame could be read.
    bool Dispatch();

    static std::optional<QStringList> ParseTextList(QByteArrayView utf8Json);
    static std::optional<QList<tagSucessUserInfoParam>> ParseSuccessList(QByteArrayView utf8Json);

    std::int32_t noticeBits = 0;  // for the storing step
    QString noticeText;
    WinId window = 0;  // the start window: 1027, 1028
    int generation = 0;

protected:
    void Execute() override;

private:
    bool Current() const { return generation == state_->Generation(); }
    // Login under the write lock, then one heartbeat when it worked.
    bool LoginAndBeat();
    // After a failed login: while the service refuses the session, the retry pause (the user's
    // login ends it); else one log line when the server's certificate was refused, and the
    // back-off pause is waited by AwaitBackOff.
    void PauseAfterFailedLogin();
    // Waits while the connection's back-off pause runs; false when the generation ended.
    bool AwaitBackOff();
    // After the logged-in connection was left: fails what waits for an answer, and when a read
    // failed records it for the back-off (TTcpConnState::Broke).
    void ConnectionEnded();
    // The connection carried something: the failures before it are forgotten.
    void Progressed();
    bool DispatchFrame(const QByteArray& frame);
    // Takes the pushes that are already waiting behind `first`, stores them and acknowledges
    // those stored; false when a read failed.
    bool DispatchPushes(std::int32_t command, QByteArray first);
    void StoreAndAcknowledge(const QList<TPushFrame>& pushes);
    void DispatchAnswer(std::int32_t command, const QByteArray& frame);

    // Keeps `pushes` behind those already held; the first `stored` of them are in the store.
    void Hold(const QList<TPushFrame>& pushes, qsizetype stored);
    // Stores the held pushes again, in order, and acknowledges those that the store took,
    // up to the first it still refuses.
    void RetryHeld();
    // While pushes are held, waits for the next frame in short steps and tries them again when
    // due; false when nothing arrived for the read time-out (the idle way back in), or when
    // the held ones are stored and more than fitted were refused (a login brings the rest).
    bool AwaitFrame();
    void MarkHeld();
    // Writes the acknowledgement of what is stored on the connection that brought it, before
    // that connection is left for a login.
    void AcknowledgeBeforeLogin();

    struct THeldPush {
        TPushFrame push;
        bool stored = false;
    };
    // From the first push the store refused on, every push read, in order.
    std::deque<THeldPush> held_;
    qsizetype heldBytes_ = 0;
    // Set when more was refused than fits in held_: nothing beyond held_ is acknowledged until
    // the next login, when the server delivers again what it lacks.
    bool holdAcknowledgements_ = false;
};
