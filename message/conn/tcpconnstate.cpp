/*
 * Holds what the message connection's threads share and works out how long a broken or refused
 * connection waits before its next login. Foreign calls such as the auth code source, the
 * configuration and Disconnect run without m_. A failure reaches the login back-off through Broke
 * or Failed, and an accepted login clears part of it in SetLoggedInSerial. Pauses sleep on
 * pauseCv_ until time runs out, the generation rises or a login is wanted. Where kickM_ and m_ are
 * both needed, kickM_ is taken first.
 */
#include "message/conn/tcpconnstate.h"

#include "core/seams/clock.h"
#include "message/conn/tcpsendthreads.h"

#include <chrono>
#include <utility>

TTcpConnState::TTcpConnState(TcpConnOptions options) : options_(std::move(options))
{}

TTcpConnState::~TTcpConnState() = default;

void TTcpConnState::SetAuthCodeSource(TcpAuthCodeSource source)
{
    std::lock_guard lk(m_);
    authCodes_ = std::move(source);
}

std::optional<TcpAuthCode> TTcpConnState::FetchAuthCode() const
{
    // Copied so that the source runs without m_: it may take long, and a call back into this
    // object would lock m_ twice.
    TcpAuthCodeSource source;
    {
        std::lock_guard lk(m_);
        source = authCodes_;
    }
    return source ? source() : std::nullopt;
}

void TTcpConnState::SetRecvStore(std::shared_ptr<ITcpRecvStore> store)
{
    std::lock_guard lk(m_);
    store_ = std::move(store);
}

std::shared_ptr<ITcpRecvStore> TTcpConnState::RecvStore() const
{
    std::lock_guard lk(m_);
    return store_;
}

std::shared_ptr<TTcpMsgClient> TTcpConnState::CreateTcpMsgClient() const
{
    const auto config = options_.config ? options_.config() : nullptr;
    if (!config)
        return nullptr;
    QString host = config->msghost.toLower();
    const bool tls = host.trimmed().startsWith(QLatin1String("msgs://"));
    if (host.startsWith(QLatin1String("msgs://")))
        host = host.mid(7);
    else if (host.startsWith(QLatin1String("msg://")))
        host = host.mid(6);
    auto client = std::make_shared<TTcpMsgClient>(host, quint16(config->msgport), tls, options_.caFile);
    client->SetConnectTimeout(options_.connectTimeoutMs);
    return client;
}

std::shared_ptr<TTcpMsgClient> TTcpConnState::Client() const
{
    std::lock_guard lk(m_);
    return client_;
}

void TTcpConnState::SetClient(std::shared_ptr<TTcpMsgClient> client)
{
    std::shared_ptr<TTcpMsgClient> old;
    {
        std::lock_guard lk(m_);
        old = std::exchange(client_, std::move(client));
    }
    if (old)
        old->Disconnect();
}

std::shared_ptr<TTcpMsgClient> TTcpConnState::RenewClient(const std::shared_ptr<TTcpMsgClient>& old)
{
    // Made before the lock. When another thread has renewed the client meanwhile, this one is
    // dropped and theirs is returned. Unlike SetClient, nothing here disconnects `old`.
    auto fresh = CreateTcpMsgClient();
    std::lock_guard lk(m_);
    if (client_ == old)
        client_ = std::move(fresh);
    return client_;
}

QByteArray TTcpConnState::SessionId() const
{
    std::lock_guard lk(m_);
    return sessionId_;
}

void TTcpConnState::SetSessionId(const QByteArray& id)
{
    std::lock_guard lk(m_);
    sessionId_ = id;
}

void TTcpConnState::MarkEndedElsewhere()
{
    // Waits for a frame being written; a caller that already holds tcpWriteLock would deadlock.
    std::lock_guard write(tcpWriteLock);
    endedElsewhere_ = true;
}

int TTcpConnState::NextGeneration()
{
    int g;
    {
        // Raised under pauseM_ although it is atomic: a pause that has just checked it and is
        // about to sleep would otherwise miss the notify.
        std::lock_guard lk(pauseM_);
        g = ++generation_;
    }
    pauseCv_.notify_all();
    return g;
}

bool TTcpConnState::PauseWhile(int generation, int ms)
{
    std::unique_lock lk(pauseM_);
    pauseCv_.wait_for(lk, std::chrono::milliseconds(ms), [&] { return generation_ != generation || loginWanted_; });
    // One wake ends one pause; a wake that came before the pause began is still set and ends it at
    // once.
    loginWanted_ = false;
    return generation_ == generation;
}

void TTcpConnState::WakeForLogin()
{
    loginBackOff_.Reset();
    {
        std::lock_guard lk(pauseM_);
        loginWanted_ = true;
    }
    pauseCv_.notify_all();
}

bool TTcpConnState::KickHeartbeat()
{
    auto client = Client();
    if (!client || EndedElsewhere())
        return false;
    std::shared_ptr<TTcpNewSendBeatThread> beat;
    {
        std::lock_guard lk(kickM_);  // the main thread and the receive thread kick
        {
            std::lock_guard lk2(m_);
            if (shutDown_)
                return false;
            if (heartbeat_ && heartbeat_->Finished())
                heartbeat_.reset();
            beat = heartbeat_;
        }
        // m_ is free while the thread is made, as it is handed this state; kickM_ alone keeps two
        // kicks from starting one each.
        if (!beat) {
            beat = std::make_shared<TTcpNewSendBeatThread>(shared_from_this());
            beat->StartThread();
            std::lock_guard lk2(m_);
            heartbeat_ = beat;
        }
    }
    beat->Kick(std::move(client), sequence);
    return true;
}

bool TTcpConnState::HeartbeatKickWaiting()
{
    std::shared_ptr<TTcpNewSendBeatThread> beat;
    {
        std::lock_guard lk(m_);
        beat = heartbeat_;
    }
    return beat && beat->KickWaiting();
}

void TTcpConnState::Shutdown(int ms)
{
    std::shared_ptr<TTcpNewSendBeatThread> beat;
    {
        // Waits out a kick that is just starting a thread, so that thread is found here; later
        // kicks see shutDown_.
        std::lock_guard kick(kickM_);
        std::lock_guard lk(m_);
        shutDown_ = true;
        beat = std::move(heartbeat_);
    }
    NextGeneration();
    if (beat) {
        beat->Stop();
        beat->WaitFor(std::chrono::milliseconds(ms));
    }
}

std::int64_t TTcpConnState::Failed(TcpTrouble kind, const QString& cause)
{
    // By the default options a failed login starts with pauses of 5000 and 10000 ms, a broken
    // connection with 0 and 5000 ms.
    TBackOffSteps steps{options_.retryPauseMs, 2 * std::int64_t(options_.retryPauseMs), options_.mostRetryPauseMs};
    switch (kind) {
    case kTcpReadFailed:
        // One broken connection is ordinary: the next login goes at once.
        steps.firstMs = 0;
        steps.secondMs = options_.retryPauseMs;
        break;
    case kTcpLoginFailed: break;
    case kTcpCertificateRefused: steps.mostMs = options_.mostCertificatePauseMs; break;
    }
    return loginBackOff_.Failed(kind, steps, cause);
}

void TTcpConnState::SetLoggedInSerial(std::uint64_t serial)
{
    {
        std::lock_guard lock(brokeM_);
        loggedInAtMs_ = Clock().NowMs();
        toldConnectFailure_.clear();
    }
    loggedInSerial_ = serial;
    // Broken connections are not forgotten here: one that logs in and soon breaks, again and
    // again, must keep its count. Broke clears it after a steady connection.
    loginBackOff_.Forget(kTcpLoginFailed);
    loginBackOff_.Forget(kTcpCertificateRefused);
}

std::int64_t TTcpConnState::Broke(std::uint64_t serial, const QString& cause)
{
    {
        std::lock_guard lock(brokeM_);
        if (serial == 0 || serial == brokenSerial_)
            return loginBackOff_.WaitMs();
        brokenSerial_ = serial;
        // With the default 60000 ms, a connection that lasted 90000 ms starts afresh and the next
        // login goes at once. A negative span means the clock was set back and counts as steady.
        const std::int64_t lasted = Clock().NowMs() - loggedInAtMs_;
        if (lasted >= options_.steadyConnectionMs || lasted < 0)
            loginBackOff_.Reset();
    }
    return Failed(kTcpReadFailed, cause);
}

bool TTcpConnState::TellConnectFailure(const QString& cause)
{
    std::lock_guard lock(brokeM_);
    if (cause == toldConnectFailure_)
        return false;
    toldConnectFailure_ = cause;
    return true;
}

bool TTcpConnState::Troubled() const
{
    const std::int64_t since = Clock().NowMs() - loginBackOff_.LastFailureMs();
    if (since < 0 || since >= options_.steadyConnectionMs)
        return false;
    // Kinds are not added up: one broken connection and one failed login are no trouble yet, two
    // failed logins are.
    for (const TcpTrouble kind : {kTcpReadFailed, kTcpLoginFailed, kTcpCertificateRefused}) {
        if (loginBackOff_.Failures(kind) >= 2)
            return true;
    }
    return false;
}
