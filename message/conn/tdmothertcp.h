#pragma once
#include "core/winmsg/winmsg.h"
#include "message/conn/tcpconnstate.h"

#include <QObject>
#include <QTimer>

#include <memory>

class TTcpNewRecvThread;

// The message connection part of the second data module: makes the shared client from the
// service configuration, starts the receive thread after a login and stops everything when
// the user leaves, and runs the three timers (heartbeat, watchdog of the receive thread,
// expiry of unanswered messages). Lives on the main thread; its timers run there.
class TdmOtherTcp : public QObject {
    Q_OBJECT
public:
    explicit TdmOtherTcp(TcpConnOptions options = DefaultOptions(), QObject* parent = nullptr);
    // Stops the connection and ends the heartbeat thread.
    ~TdmOtherTcp() override;

    // The timers' periods and the time-outs of the program; the configuration is the service's.
    static TcpConnOptions DefaultOptions();

    const std::shared_ptr<TTcpConnState>& State() const { return state_; }

    // After a successful login; `startWindow` receives 1027 and 1028.
    void StartTcpMsgService(WinId startWindow);
    // Account change, exit, forced log-off. Never waits for a connection thread. Messages
    // still waiting fail (-10): nothing will answer them on this connection.
    void StopTcpMsgService();
    bool KickHeartbeat() { return state_->KickHeartbeat(); }

    void SetInstanceNumber(std::uint32_t n) { state_->instanceNumber = n; }
    std::int32_t Sequence() const { return state_->sequence; }
    bool Started() const { return started_; }
    // True while the receive thread of the last start or restart runs.
    bool RecvThreadAlive() const;

    // The timer handlers.
    void HeartbeatTimerTick();
    void WatchdogTimerTick();
    void ExpireTimerTick();

    QTimer heartbeatTimer_;
    QTimer watchdogTimer_;
    QTimer expireTimer_;

private:
    void StartRecvThread();

    std::shared_ptr<TTcpConnState> state_;
    std::weak_ptr<TTcpNewRecvThread> recvThread_;
    WinId window_ = 0;
    bool started_ = false;
};
