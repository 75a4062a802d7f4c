#include "message/conn/tdmothertcp.h"

#include "core/base/log.h"
#include "core/net/sessionstanding.h"
#include "message/conn/pendingtcpmsgs.h"
#include "message/conn/tcprecvthread.h"
#include "service/account/serverconfig.h"

#include <chrono>

namespace {
constexpr int kShutdownWaitMs = 5000;
}

TcpConnOptions TdmOtherTcp::DefaultOptions()
{
    TcpConnOptions o;
    o.config = ServerConfig;
    return o;
}

TdmOtherTcp::TdmOtherTcp(TcpConnOptions options, QObject* parent)
    : QObject(parent), state_(std::make_shared<TTcpConnState>(std::move(options)))
{
    const TcpConnOptions& o = state_->Options();
    heartbeatTimer_.setInterval(o.heartbeatMs);
    watchdogTimer_.setInterval(o.watchdogMs);
    expireTimer_.setInterval(o.statusCheckMs);
    connect(&heartbeatTimer_, &QTimer::timeout, this, &TdmOtherTcp::HeartbeatTimerTick);
    connect(&watchdogTimer_, &QTimer::timeout, this, &TdmOtherTcp::WatchdogTimerTick);
    connect(&expireTimer_, &QTimer::timeout, this, &TdmOtherTcp::ExpireTimerTick);
    // The connection waits for the user's login while the service refuses the session, and
    // logs in as soon as it comes.
    connect(&TSessionStanding::Instance(), &TSessionStanding::RefusedChanged, this, [this](bool refused) {
        if (!refused)
            state_->WakeForLogin();
    });
}

TdmOtherTcp::~TdmOtherTcp()
{
    if (started_)
        StopTcpMsgService();
    state_->Shutdown(kShutdownWaitMs);
    // A receive thread of the last generation may still be on its way out of a read or a
    // forced log-off; waiting here on the main thread serves its call.
    if (auto t = recvThread_.lock())
        t->WaitFor(std::chrono::milliseconds(kShutdownWaitMs));
}

void TdmOtherTcp::StartRecvThread()
{
    auto t = std::make_shared<TTcpNewRecvThread>(state_);
    t->SetWindow(window_);
    t->generation = state_->NextGeneration();
    recvThread_ = t;
    t->StartThread();
}

void TdmOtherTcp::StartTcpMsgService(WinId startWindow)
{
    window_ = startWindow;
    state_->ClearEndedElsewhere();
    // Started by a login: what failed for the session before waits no longer.
    state_->LoginBackOff().Reset();
    state_->SetClient(state_->CreateTcpMsgClient());
    expireTimer_.start();
    StartRecvThread();
    watchdogTimer_.start();
    heartbeatTimer_.start();
    started_ = true;
}

void TdmOtherTcp::StopTcpMsgService()
{
    expireTimer_.stop();
    state_->sequence = 0;
    state_->instanceNumber = 0;
    heartbeatTimer_.stop();
    state_->NextGeneration();
    // Disconnecting wakes a thread blocked in a read; the client itself is freed by the last
    // thread that still holds it.
    state_->SetClient(nullptr);
    watchdogTimer_.stop();
    // recvThread_ is only watched (a weak pointer): the watchdog is off, and the end of the
    // program still waits for that thread.
    state_->SetSessionId({});
    started_ = false;
    FailPendingTcpMsgs();
}

void TdmOtherTcp::HeartbeatTimerTick()
{
    WriteLog(QStringLiteral("...upsend timer enter..."));
    KickHeartbeat();
    WriteLog(QStringLiteral("...upsend timer leave..."));
}

bool TdmOtherTcp::RecvThreadAlive() const
{
    auto t = recvThread_.lock();
    return t && !t->Finished();
}

void TdmOtherTcp::WatchdogTimerTick()
{
    if (RecvThreadAlive() || state_->EndedElsewhere())
        return;
    WriteLog(QStringLiteral("start tcpmsgrecv thread..."));
    StartRecvThread();
}

void TdmOtherTcp::ExpireTimerTick()
{
    ExpirePendingTcpMsgs();
}
