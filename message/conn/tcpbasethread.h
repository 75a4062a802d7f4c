#pragma once
#include "core/winmsg/workerthread.h"
#include "message/conn/tcpconnstate.h"

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <memory>

// Base of the message connection's threads: the steps they string together (connect with
// retries, hand shake, first and second login, one frame written or read with its log lines)
// and what those steps need. Every step reports failure as false and logs why.
class TTcpNewBaseThread : public WorkerThread {
public:
    // Copies the shared client, the sequence value and the instance number from `state` and
    // splits the client version text at its last ".".
    explicit TTcpNewBaseThread(std::shared_ptr<TTcpConnState> state);

    bool ConnectOnce();
    // Up to 10 ConnectOnce, no pause between them; one only when the certificate is refused.
    bool Connect();
    bool HandShake();
    bool FirstLogin();
    bool SecondLogin();
    // Up to 3 attempts of connect, hand shake, second login or else first login. None while the
    // service refuses the sessions of the logins (TSessionStanding) and no session id of the
    // message server is left for a second login: the first login's auth code needs a session,
    // and the user is asked to log in. On the shared connection none either while its back-off
    // pause runs (TTcpConnState::LoginBackOff), and a failed one is recorded there.
    bool Login();
    // Up to 3 attempts of connect, hand shake, second login (the history connection).
    bool LoginSecondOnly();
    // After a read or write failed on the connection `broken`: takes the shared connection
    // when another thread has logged in on a newer one meanwhile, else logs in. Called under
    // the write lock, so one broken connection gets one new login whoever noticed it.
    bool Repair(std::uint64_t broken);
    // Repair after a write on the logged-in connection `broken` failed, which is recorded for
    // the back-off of the logins (TTcpConnState::Broke) first.
    bool RepairAfterWrite(std::uint64_t broken);

    // False without writing once the session was ended elsewhere.
    bool WritePacket(QByteArrayView bytes);
    // The connection the last WritePacket was meant for (0: none was open).
    std::uint64_t WrittenSerial() const { return writtenSerial_; }
    // What a read waits for. While the receive loop waits for the next frame, a time-out before
    // a frame begins is the ordinary idle re-login and is logged as such; while an answer is
    // awaited it is a fault.
    enum class ReadWait { Answer, NextFrame };
    // One frame; `secret` keeps a login answer's session id out of the log. A frame longer than
    // the client takes is read to its end in small pieces and dropped: `out` then holds what
    // TOversizeFrame kept of it, a chat message saying that a message too large to show came.
    bool ReadPacket(QByteArray& out, bool secret = false, ReadWait wait = ReadWait::Answer);
    // Why the last ReadPacket failed, in the system's words; empty after a frame was read, and
    // after a quiet time-out while waiting for the next frame (no fault).
    QString ReadFailure() const { return readFailure_; }
    static void LogPacket(QByteArrayView bytes, bool received, bool secret = false);

    void SetSequence(std::int32_t value);
    bool KickHeartbeat();

    static QByteArray VersionTextOf(const QString& clientVersion);
    static std::int16_t BuildNumberOf(const QString& clientVersion);

    std::int32_t sequence = 0;
    std::int32_t ownConnection = 0;  // 1 on a connection of the thread's own
    std::uint32_t instanceNumber = 0;
    std::shared_ptr<TTcpMsgClient> client;
    QByteArray versionText;
    std::int16_t buildNumber = 0;

    // Why the last connect failed when the server's certificate was refused; empty after
    // any other outcome.
    QString CertificateRefusal() const { return certificateRefusal_; }

protected:
    void Execute() override {}
    // A reader that waited for the turn of a lookup would hold every push behind it.
    RequestOrigin Origin() const override { return RequestOrigin::BackgroundNow; }
    // Reads one login answer with the login time-out; empty when the read failed.
    QByteArray ReadAnswer();

    std::shared_ptr<TTcpConnState> state_;
    // The connection the last successful connect opened; reads are bound to it so that a
    // connection another thread opened meanwhile is never read here.
    std::uint64_t session_ = 0;
    QString certificateRefusal_;
    // Why the last login of TryLogin failed, in the system's words.
    QString loginFailure_;
    QString readFailure_;

private:
    // Whether this thread may open a connection: never after the session was ended
    // elsewhere, and on the shared connection only with the client that is still shared (a
    // thread that outlived a stop must not reopen the client it copied).
    bool MayConnect() const;
    // While the service refuses the session and no session id of the message server is left
    // for a second login; logs the wait once.
    bool WaitsForUsersLogin();
    bool TryLogin();

    // Reads the rest of a frame of `total` bytes whose first four are in `out`, keeping only what
    // TOversizeFrame keeps; throws as a read does.
    void ReadPast(QByteArray& out, std::int32_t total);

    std::uint64_t writtenSerial_ = 0;
    // Whether the wait for the user's login was logged since the last login went ahead.
    bool toldWaiting_ = false;
};
