/*
 * Brings a message connection from connect through hand shake to login, and reads and writes its
 * frames. Login() applies the back-off, TryLogin() repeats the steps, and WritePacket() and
 * ReadPacket() carry the login steps as well as later traffic. With ownConnection 0 the thread
 * works on the client shared through state_, which others may replace and whose failures are
 * reported there; other values mean a connection of its own. session_ is the serial of the connect
 * this thread made or adopted, and the shared connection takes ordinary frames only while its
 * serial is the one recorded as logged in.
 */
#include "message/conn/tcpbasethread.h"

#include "core/base/crc.h"
#include "core/base/log.h"
#include "core/base/textutil.h"
#include "core/data/tdm.h"
#include "core/data/userinfo.h"
#include "core/net/sessionstanding.h"
#include "core/text/restext.h"
#include "message/chatjson.h"
#include "message/connactions.h"
#include "message/oversizeframe.h"
#include "message/tcpframe.h"
#include "service/account/loginmethod.h"
#include "service/base/sessionrecovery.h"

#include <QtEndian>

#include <algorithm>
#include <string>
#include <utility>

namespace {

QString What(const std::exception& e)
{
    return QString::fromLocal8Bit(e.what());
}

// Connects of an own connection (a history read) per attempt. The shared connection connects
// once per attempt: its back-off paces the next, so a server that is down meets no burst.
constexpr int kConnectTries = 10;
// A failed hand shake uses up a round, and in TryLogin() a refused login does too; a failed
// Connect() ends the login at once.
constexpr int kLoginAttempts = 3;
// The text of the row left for a message too large to show.
constexpr int kTooLargeText = 5225;

}  // namespace

QByteArray TTcpNewBaseThread::VersionTextOf(const QString& clientVersion)
{
    const qsizetype dot = clientVersion.lastIndexOf(u'.');
    return (dot < 0 ? clientVersion : clientVersion.left(dot)).toUtf8();
}

std::int16_t TTcpNewBaseThread::BuildNumberOf(const QString& clientVersion)
{
    const qsizetype dot = clientVersion.lastIndexOf(u'.');
    return std::int16_t(clientVersion.mid(dot + 1).toInt());
}

TTcpNewBaseThread::TTcpNewBaseThread(std::shared_ptr<TTcpConnState> state) : state_(std::move(state))
{
    // The client as it stands now. state_ may hold another one later, which MayConnect() checks
    // for and Repair() takes over.
    client = state_->Client();
    sequence = state_->sequence;
    instanceNumber = state_->instanceNumber;
    const QString version = ClientVersionText();
    versionText = VersionTextOf(version);
    buildNumber = BuildNumberOf(version);
}

// One connect attempt. The reason for a failure is left in certificateRefusal_ when the
// certificate was refused, else in loginFailure_; Login() reports from these.
bool TTcpNewBaseThread::ConnectOnce()
{
    if (!client) {
        WriteLog(QStringLiteral("Recv Thread connect tcpserver failed: no message server configured"));
        loginFailure_ = QStringLiteral("no message server configured");
        return false;
    }
    // While the certificate stays refused, the caller logs one line per try; while the shared
    // connection's logins fail, a connect failure is told once.
    const bool quiet =
        !certificateRefusal_.isEmpty() || (ownConnection == 0 && state_->LoginBackOff().Failures(kTcpLoginFailed) > 0);
    // Cleared only after `quiet` was worked out, so that the refusal of the previous try can still
    // silence this one.
    certificateRefusal_.clear();
    if (!quiet)
        WriteLog(QStringLiteral("Recv Thread Disconnect..."));
    client->Disconnect();
    try {
        if (!quiet)
            WriteLog(QStringLiteral("Recv Thread connect tcpserver..."));
        client->Connect();
        if (!client->Connected()) {
            WriteLog(QStringLiteral("Connect tcp server failed..."));
            loginFailure_ = QStringLiteral("no connection");
            return false;
        }
        // Lets later reads and checks tell this connect from a newer one on the same client.
        session_ = client->SessionSerial();
        client->SetReadTimeout(state_->Options().readTimeoutMs);
        WriteLog(QStringLiteral("Recv Thread connect tcpserver success..."));
        return true;
    } catch (const TTcpCertificateError& e) {
        // This handler has to stand before the general one, which would also catch the refusal and
        // treat it as an ordinary connect failure, renewing the shared client.
        certificateRefusal_ = What(e);
        return false;
    } catch (const std::exception& e) {
        if (ownConnection != 0 || state_->TellConnectFailure(What(e))) {
            WriteLog(QStringLiteral("Recv Thread connect tcpserver exception:"));
            WriteLog(What(e));
        }
        loginFailure_ = What(e);
        // The next attempt uses the client that state_ gives in exchange; an own connection keeps
        // the one it has.
        if (ownConnection == 0)
            client = state_->RenewClient(client);
        return false;
    }
}

bool TTcpNewBaseThread::MayConnect() const
{
    if (state_->EndedElsewhere()) {
        WriteLog(QStringLiteral("Recv Thread: no connect, the session was ended elsewhere"));
        return false;
    }
    // The shared client is no longer the one this thread holds; connecting the old one would open
    // a connection beside the current state.
    if (ownConnection == 0 && client != state_->Client()) {
        WriteLog(QStringLiteral("Recv Thread: no connect, the message connection was stopped or replaced"));
        return false;
    }
    return true;
}

bool TTcpNewBaseThread::Connect()
{
    if (!MayConnect())
        return false;
    const int tries = ownConnection == 0 ? 1 : kConnectTries;
    for (int i = 0; i < tries; ++i) {
        if (ConnectOnce())
            return true;
        // A refused certificate ends the tries at once; the repeats are for other connect
        // failures.
        if (!certificateRefusal_.isEmpty())
            return false;
    }
    return false;
}

// Waits for the answer to a login step under the login time-out and puts the ordinary one back
// whether or not the read succeeded. An empty result means that the read failed. `client` must be
// set, which the callers check first.
QByteArray TTcpNewBaseThread::ReadAnswer()
{
    QByteArray answer;
    client->SetReadTimeout(state_->Options().loginReadTimeoutMs);
    const bool ok = ReadPacket(answer, true);
    client->SetReadTimeout(state_->Options().readTimeoutMs);
    return ok ? answer : QByteArray();
}

bool TTcpNewBaseThread::HandShake()
{
    if (!client)
        return false;
    const QString digits = RandomDigits(6);
    TTcpHandShakeAction action;
    action.SetParams(digits.toLatin1(), Crc32OfText(digits));
    WritePacket(action.FrameToBytes());
    return HandShakeAccepted(ReadAnswer());
}

// The full login, with the user's id and an auth code fetched for this attempt. Success stores the
// session id that later second logins use.
bool TTcpNewBaseThread::FirstLogin()
{
    if (!client)
        return false;
    const QString userId = g_UserInfo.UserId();
    if (userId.isEmpty()) {
        WriteLog(QStringLiteral("...g_UserInfo is NULL..."));
        return false;
    }
    std::optional<TcpAuthCode> code;
    // The fetch fails either by an exception or by an empty result; both end the login before
    // anything is written.
    try {
        code = state_->FetchAuthCode();
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("GetserverAuthcode error:"));
        WriteLog(What(e));
        return false;
    }
    if (!code) {
        WriteLog(QStringLiteral("GetserverAuthcode failed"));
        return false;
    }
    TTcpLoginAction action;
    action.userId = userId.toUtf8();
    action.buildNumber = buildNumber;
    action.langCode = std::uint8_t(g_TcpLangCode.load());
    action.versionText = versionText;
    action.authCode = code->authcode.toUtf8();
    action.timeStamp = code->timestamp;
    action.instanceNumber = instanceNumber;
    WritePacket(action.FrameToBytes());
    QByteArray sessionId;
    if (JudgeLoginAnswer(ReadAnswer(), &sessionId) != LoginAnswer::Accepted)
        return false;
    WriteLog(QStringLiteral("First Login SessionID:"));
    // The id is what SecondLogin() logs in with, so stars go into the log in its place.
    WriteLog(QStringLiteral("***"));
    state_->SetSessionId(sessionId);
    return true;
}

// Logs in with the session id of an earlier login. Without one it returns false before writing,
// and TryLogin() goes on to FirstLogin() on the same connect.
bool TTcpNewBaseThread::SecondLogin()
{
    const QByteArray current = state_->SessionId();
    if (current.isEmpty() || !client)
        return false;
    TTcpSecondLoginAction action;
    action.SetParams(current, ownConnection);
    WritePacket(action.FrameToBytes());
    QByteArray sessionId;
    switch (JudgeLoginAnswer(ReadAnswer(), &sessionId)) {
    case LoginAnswer::Accepted:
        WriteLog(QStringLiteral("Sencond Login SessionID:"));
        WriteLog(QStringLiteral("***"));
        state_->SetSessionId(sessionId);
        return true;
    case LoginAnswer::Refused:
        // A refused id is dropped so that it is not offered again. After LoginAnswer::Short it
        // stays, and serves the next attempt unless a first login replaces it.
        state_->SetSessionId({});
        WriteLog(QStringLiteral("second login failed"));
        return false;
    case LoginAnswer::Short: break;
    }
    return false;
}

// True while the service refuses the session and no session id is held. With an id there is no
// need to wait, since SecondLogin() works without an auth code.
bool TTcpNewBaseThread::WaitsForUsersLogin()
{
    if (!TSessionStanding::Instance().Refused() || !state_->SessionId().isEmpty()) {
        toldWaiting_ = false;
        return false;
    }
    // exchange() makes the line appear once per wait; the reset above arms it again.
    if (!std::exchange(toldWaiting_, true))
        WriteLog(QStringLiteral("Recv Thread: no login while the service refuses the session; waiting for the "
                                "user to log in"));
    return true;
}

bool TTcpNewBaseThread::Login()
{
    // An own connection neither asks the shared back-off nor reports its failures to it.
    if (ownConnection != 0)
        return TryLogin();
    TBackOff& backOff = state_->LoginBackOff();
    if (!backOff.Due()) {
        WriteLog(QStringLiteral("Recv Thread: no login for %1 ms more: the message connection failed again and again")
                     .arg(backOff.WaitMs()));
        return false;
    }
    if (TryLogin())
        return true;
    // After TryLogin(), toldWaiting_ is set only if it stopped to wait for the user, which is not
    // reported as a failure of the connection.
    if (!toldWaiting_) {
        const bool certificate = !certificateRefusal_.isEmpty();
        state_->Failed(certificate ? kTcpCertificateRefused : kTcpLoginFailed,
                       certificate ? certificateRefusal_ : loginFailure_);
    }
    return false;
}

bool TTcpNewBaseThread::TryLogin()
{
    // The reason reported when no later step sets a more exact one.
    loginFailure_ = QStringLiteral("no login");
    for (int attempt = 0; attempt < kLoginAttempts; ++attempt) {
        // Checked before each attempt: the first one's auth code may be what met the refusal.
        if (WaitsForUsersLogin())
            return false;
        if (!Connect())
            return false;
        if (!HandShake()) {
            WriteLog(QStringLiteral("hand shake failed"));
            loginFailure_ = QStringLiteral("hand shake failed");
            continue;
        }
        // The order matters: the session id is tried first, and an auth code is fetched only when
        // that fails.
        if (SecondLogin() || FirstLogin()) {
            if (ownConnection == 0) {
                // From here on WritePacket() lets ordinary frames through on this connect, and
                // Repair() in other threads may adopt it.
                state_->SetLoggedInSerial(session_);
                // The service takes this connection: if it refuses the session meanwhile, it may
                // keep one again.
                RecoverRefusedSession();
            }
            return true;
        }
        WriteLog(QStringLiteral("first login failed"));
        loginFailure_ = QStringLiteral("login refused");
    }
    return false;
}

// Never falls back to FirstLogin(), so a failed second login is final; only a failed hand shake
// leads to another round. The back-off is not asked here.
bool TTcpNewBaseThread::LoginSecondOnly()
{
    for (int attempt = 0; attempt < kLoginAttempts; ++attempt) {
        if (!Connect())
            return false;
        if (HandShake())
            return SecondLogin();
        WriteLog(QStringLiteral("hand shake failed"));
    }
    return false;
}

bool TTcpNewBaseThread::RepairAfterWrite(std::uint64_t broken)
{
    // Reported only if the broken connect is still the logged-in one. 0 stands for no connect, and
    // a serial already replaced says nothing about the present connection.
    if (ownConnection == 0 && broken != 0 && broken == state_->LoggedInSerial())
        state_->Broke(broken, QStringLiteral("a write failed"));
    return Repair(broken);
}

bool TTcpNewBaseThread::Repair(std::uint64_t broken)
{
    const auto shared = state_->Client();
    const std::uint64_t current = shared ? shared->SessionSerial() : 0;
    // If a write failed on serial 7 and another thread has since logged in as 8, this thread
    // adopts 8 without a login of its own. If the current serial is still 7, Login() runs.
    if (ownConnection == 0 && current != 0 && current != broken && current == state_->LoggedInSerial()
        && shared->Connected() && !state_->EndedElsewhere()) {
        client = shared;
        session_ = current;
        return true;
    }
    return Login();
}

bool TTcpNewBaseThread::WritePacket(QByteArrayView bytes)
{
    // Recorded before the checks, so it names the connect of this attempt even when nothing gets
    // written.
    writtenSerial_ = client ? client->SessionSerial() : 0;
    if (state_->EndedElsewhere()) {
        WriteLog(QStringLiteral("not written: the session was ended elsewhere"));
        return false;
    }
    if (!client || !client->Connected())
        return false;
    // Login steps have to pass, because the serial is recorded as logged in only after they
    // succeed.
    if (ownConnection == 0 && !IsLoginStep(bytes) && client->SessionSerial() != state_->LoggedInSerial()) {
        // The service would take it for a frame out of place, and nothing would answer it.
        WriteLog(QStringLiteral("not written: the message connection has not logged in"));
        return false;
    }
    try {
        WriteLog(QStringLiteral("begin Write bytes..."));
        client->Write(bytes);
        LogPacket(bytes, false, IsLoginFrame(bytes));
        WriteLog(QStringLiteral("Write bytes  finished..."));
        return true;
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("Write bytes exception:"));
        WriteLog(What(e));
        return false;
    }
}

// Reads one frame into `out`: a 4-byte little-endian length that counts itself, then the rest, so
// a length of 20 leaves 16 bytes to read. On false, readFailure_ holds the reason, or is empty
// after a quiet time-out.
bool TTcpNewBaseThread::ReadPacket(QByteArray& out, bool secret, ReadWait wait)
{
    WriteLog(QStringLiteral("start to Read..."));
    out.clear();
    readFailure_.clear();
    bool frameBegun = false;
    try {
        if (!client)
            throw TTcpClientError("Not connected.");
        out.resize(4);
        client->Read(out.data(), 4, session_);
        frameBegun = true;
        const std::int32_t total = qFromLittleEndian<std::int32_t>(out.constData());
        switch (JudgeFrameLength(total)) {
        case FrameLength::Oversized: ReadPast(out, total); break;
        case FrameLength::HeaderOnly: break;
        case FrameLength::More:
            // Growing the array keeps the four length bytes, so `out` ends up holding the whole
            // frame.
            out.resize(total);
            client->Read(out.data() + 4, total - 4, session_);
            break;
        }
        LogPacket(out, true, secret);
        WriteLog(QStringLiteral("Read success..."));
        return true;
    } catch (const TTcpReadTimeout& e) {
        // The service sends nothing to an idle connection and does not answer its heartbeats: a
        // quiet time-out while waiting for the next frame is the ordinary way back in.
        if (wait == ReadWait::NextFrame && !frameBegun) {
            // readFailure_ stays empty here, which sets this case apart. Once the length has been
            // read, a time-out means a frame cut short and is handled as a failure below.
            WriteLog(QStringLiteral("info: nothing received for %1 s; logging in again")
                         .arg(client->ReadTimeout() / 1000.0));
            return false;
        }
        WriteLog(QStringLiteral("Read exception:"));
        WriteLog(What(e));
        readFailure_ = What(e);
        return false;
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("Read exception:"));
        WriteLog(What(e));
        readFailure_ = What(e);
        return false;
    }
}

// Reads an oversized frame to its last byte in pieces; stopping earlier would make the next
// ReadPacket() take bytes from its middle for a length.
void TTcpNewBaseThread::ReadPast(QByteArray& out, std::int32_t total)
{
    constexpr qsizetype kPieceSize = 64 * 1024;
    TOversizeFrame kept(total);
    // `out` holds the four length bytes already read, so they go in first and are not counted in
    // `left`.
    kept.Take(out);
    QByteArray piece(kPieceSize, Qt::Uninitialized);
    // For a total of 200000, 199996 bytes are left: three pieces of 65536 and a last one of 3388.
    for (std::int64_t left = std::int64_t(total) - out.size(); left > 0;) {
        const qsizetype n = qsizetype(std::min<std::int64_t>(left, kPieceSize));
        client->Read(piece.data(), n, session_);
        kept.Take(QByteArrayView(piece.constData(), n));
        left -= n;
    }
    out = kept.Kept(BuildChatContentJson(LoadResText(kTooLargeText), {}, 0));
    WriteLog(QStringLiteral("Recv Thread: a frame of %1 bytes, longer than the %2 taken, was read past; %3 bytes kept")
                 .arg(total)
                 .arg(kMaxFrameSize)
                 .arg(out.size()));
}

void TTcpNewBaseThread::LogPacket(QByteArrayView bytes, bool received, bool secret)
{
    if (g_PrintLog.load() == 0)
        return;  // the hex text of every frame is not made for a log that is off
    WriteLog(received ? QStringLiteral("Recv") : QStringLiteral("Send:"));
    WriteLog(PacketLogText(bytes, secret));
}

// Sets both this thread's copy and the one in state_, from which the constructor takes the
// starting value for later objects.
void TTcpNewBaseThread::SetSequence(std::int32_t value)
{
    sequence = value;
    state_->sequence = value;
}

bool TTcpNewBaseThread::KickHeartbeat()
{
    return state_->KickHeartbeat();
}
