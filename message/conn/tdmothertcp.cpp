#include "message/conn/tdmothertcp.h"

#include "core/base/log.h"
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
    Timer1.setInterval(o.heartbeatMs);
    Timer2.setInterval(o.watchdogMs);
    Timer1TcpMsgCheckStatus.setInterval(o.statusCheckMs);
    connect(&Timer1, &QTimer::timeout, this, &TdmOtherTcp::Timer1Timer);
    connect(&Timer2, &QTimer::timeout, this, &TdmOtherTcp::Timer2Timer);
    connect(&Timer1TcpMsgCheckStatus, &QTimer::timeout, this, &TdmOtherTcp::Timer1TcpMsgCheckStatusTimer);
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
    state_->SetClient(state_->CreateTcpMsgClient());
    Timer1TcpMsgCheckStatus.start();
    StartRecvThread();
    Timer2.start();
    Timer1.start();
    started_ = true;
}

void TdmOtherTcp::StopTcpMsgService()
{
    Timer1TcpMsgCheckStatus.stop();
    state_->sequence = 0;
    state_->instanceNumber = 0;
    Timer1.stop();
    state_->NextGeneration();
    // Disconnecting wakes a thread blocked in a read; the client itself is freed by the last
    // thread that still holds it.
    state_->SetClient(nullptr);
    Timer2.stop();
    // recvThread_ is only watched (a weak pointer): the watchdog is off, and the end of the
    // program still waits for that thread.
    state_->SetSessionId({});
    started_ = false;
    FailPendingTcpMsgs();
}

void TdmOtherTcp::Timer1Timer()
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

void TdmOtherTcp::Timer2Timer()
{
    if (RecvThreadAlive() || state_->EndedElsewhere())
        return;
    WriteLog(QStringLiteral("start tcpmsgrecv thread..."));
    StartRecvThread();
}

void TdmOtherTcp::Timer1TcpMsgCheckStatusTimer()
{
    ExpirePendingTcpMsgs();
}
