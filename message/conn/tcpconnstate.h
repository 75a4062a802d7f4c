#pragma once
#include "core/net/backoff.h"
#include "message/conn/tcpmsgclient.h"
#include "message/pushframe.h"
#include "records/accountrecords.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class TTcpNewRecvThread;
class TTcpNewSendBeatThread;
struct tagNewTcpSendMsgParam;

// The one-time code of the first login and its time stamp, as the service hands them out.
struct TcpAuthCode {
    QString authcode;
    std::int64_t timestamp = 0;
};
// Fetches an auth code from the service (code 100). Installed by the layer that owns the
// service facades; nothing (or an exception) when the service gave none.
using TcpAuthCodeSource = std::function<std::optional<TcpAuthCode>()>;

// Where the receive thread hands what has to outlive a frame: pushes, which it acknowledges
// only once they are stored, and the user's own messages once the server accepted them.
// Installed by the layer that stores messages; without one nothing is stored.
class ITcpRecvStore {
public:
    virtual ~ITcpRecvStore() = default;
    // Pushes that arrived together, in order. Returns how many of them, from the first, may
    // be acknowledged: stored, or never storable. The receive thread holds the others and
    // offers them again until they are stored (a push stored before is skipped then).
    virtual int StorePushes(TTcpNewRecvThread& thread, const QList<TPushFrame>& pushes) = 0;
    virtual void StoreSentPersonMessage(TTcpNewRecvThread& thread, std::int32_t command,
                                        tagNewTcpSendMsgParam& record) = 0;
    virtual void StoreSentGroupMessage(TTcpNewRecvThread& thread, std::int32_t command,
                                       tagNewTcpSendMsgParam& record) = 0;
};

// Why the shared connection had to be made again; each kind backs off on its own.
enum TcpTrouble : int {
    kTcpReadFailed = 1,  // a logged-in connection broke (closed, reset, a frame cut off)
    kTcpLoginFailed,     // no connection, hand shake or login
    kTcpCertificateRefused,
};

struct TcpConnOptions {
    int heartbeatMs = 100000;
    int watchdogMs = 10000;
    int statusCheckMs = 20000;
    int loginReadTimeoutMs = 30000;
    int readTimeoutMs = 120000;
    int connectTimeoutMs = 10000;
    int retryPauseMs = 5000;  // after a failed login of the receive thread
    // The longest pause after failures of the same kind: a login or a broken connection again
    // and again comes a few times a minute at most, whatever the service does.
    int mostRetryPauseMs = 20000;
    // Pushes the receive thread holds at most while the store refuses them; what comes beyond
    // is left to the service, and fetched by a login once the store writes again.
    int mostPushesHeld = 5000;
    // After a refused certificate the pause doubles from retryPauseMs up to this.
    int mostCertificatePauseMs = 300000;
    // A connection that stayed logged in this long before it broke counts as a sound one: the
    // next failure waits as after a first one.
    int steadyConnectionMs = 60000;
    QString caFile;  // trusted CAs for msgs://; empty: the system trust store
    // The service configuration with the message host and port; null when none is known.
    std::function<std::shared_ptr<const tagConfigParam>()> config;
};

// What the message connection's threads share with its control: the shared client, the
// sequence value, the client instance number, the session id, the thread generation and the
// heartbeat thread. Held by std::shared_ptr by the control and by every thread, so no thread
// ever outlives what it uses.
class TTcpConnState : public std::enable_shared_from_this<TTcpConnState> {
public:
    explicit TTcpConnState(TcpConnOptions options);
    ~TTcpConnState();

    const TcpConnOptions& Options() const { return options_; }

    void SetAuthCodeSource(TcpAuthCodeSource source);
    // Throws whatever the source throws; nothing when no source is installed.
    std::optional<TcpAuthCode> FetchAuthCode() const;
    void SetRecvStore(std::shared_ptr<ITcpRecvStore> store);
    std::shared_ptr<ITcpRecvStore> RecvStore() const;

    // A new client for the configured message host; null when no configuration is known.
    std::shared_ptr<TTcpMsgClient> CreateTcpMsgClient() const;
    std::shared_ptr<TTcpMsgClient> Client() const;
    void SetClient(std::shared_ptr<TTcpMsgClient> client);
    // When `old` is still the shared client, puts a new one in its place; returns the shared
    // client afterwards. `old` stays valid for whoever still holds it.
    std::shared_ptr<TTcpMsgClient> RenewClient(const std::shared_ptr<TTcpMsgClient>& old);

    std::atomic<std::int32_t> sequence{0};
    std::atomic<std::uint32_t> instanceNumber{0};
    // True while pushes the store refused wait, unacknowledged, for the store to take them.
    std::atomic<bool> pushesHeld{false};

    // g_TcpSessionId: the session id of the last accepted login, or empty.
    QByteArray SessionId() const;
    void SetSessionId(const QByteArray& id);

    // g_TcpWriteLock: serialises every frame written on the shared connection.
    std::mutex tcpWriteLock;

    // After the service said the session is used elsewhere (22001) nothing may be written and
    // nobody may connect until the user logs in again. Marked under the write lock, so no
    // write that starts after the mark can miss it.
    void MarkEndedElsewhere();
    void ClearEndedElsewhere() { endedElsewhere_ = false; }
    bool EndedElsewhere() const { return endedElsewhere_; }

    // The connection of the shared client that the last login opened (its serial), so that
    // threads that find one broken connection repair it once, not once each.
    std::uint64_t LoggedInSerial() const { return loggedInSerial_; }
    // Also forgets the failed logins before it (TBackOff::Forget).
    void SetLoggedInSerial(std::uint64_t serial);

    // g_TcpThreadGeneration: a receive thread runs while its copy equals it.
    int Generation() const { return generation_; }
    // Raises the generation and wakes every pause that waits on the old one.
    int NextGeneration();
    // Sleeps up to `ms`; false at once when the generation is no longer `generation`. Ends
    // early, true, once a login is wanted at once (WakeForLogin).
    bool PauseWhile(int generation, int ms);
    // A login the user started was accepted: a connection that waits to log in again tries
    // now instead of after its pause, and the back-off starts afresh.
    void WakeForLogin();

    // The pauses of the shared connection's logins after failures: the receive thread waits
    // them out, and no other thread logs in on the shared connection meanwhile.
    TBackOff& LoginBackOff() { return loginBackOff_; }
    // The pauses between the tries of the pushes the store refused (the receive thread holds
    // them): a few seconds at first, then longer up to a few tries a minute; a later push that
    // the store takes tries them at once.
    TBackOff& HeldPushesBackOff() { return heldBackOff_; }
    // Records a failure of the shared connection; returns the pause before the next login.
    std::int64_t Failed(TcpTrouble kind, const QString& cause);
    // The logged-in connection `serial` broke, whoever noticed it: recorded once per connection
    // (kTcpReadFailed), as a first failure when it had stayed logged in steadyConnectionMs.
    // Returns the pause before the next login.
    std::int64_t Broke(std::uint64_t serial, const QString& cause);
    // Whether a failed connect of the shared connection is to be logged: the first of a series
    // and one with another cause are, the same failure again is not. A login starts a new series.
    bool TellConnectFailure(const QString& cause);
    // True when the connection failed again and again (twice or more of one kind; a login that
    // went through forgets the failed ones) since it last carried a message, the last time less
    // than steadyConnectionMs ago; then
    // TroubleKind() and Trouble() say why, for the user.
    bool Troubled() const;
    int TroubleKind() const { return loginBackOff_.LastKind(); }
    QString Trouble() const { return loginBackOff_.Cause(); }

    // Has the heartbeat thread write one beat with the current sequence value; false when
    // there is no client.
    bool KickHeartbeat();
    // Whether a heartbeat kick waits for the beat thread to take it (none when no beat thread
    // runs): a kick taken is a beat being written.
    bool HeartbeatKickWaiting();
    // Ends the heartbeat thread for good (program end); waits for it up to `ms`.
    void Shutdown(int ms);

private:
    const TcpConnOptions options_;
    mutable std::mutex m_;
    TcpAuthCodeSource authCodes_;
    std::shared_ptr<ITcpRecvStore> store_;
    std::shared_ptr<TTcpMsgClient> client_;
    QByteArray sessionId_;
    std::shared_ptr<TTcpNewSendBeatThread> heartbeat_;
    std::mutex kickM_;
    bool shutDown_ = false;

    std::atomic<bool> endedElsewhere_{false};
    std::atomic<std::uint64_t> loggedInSerial_{0};
    TBackOff heldBackOff_;
    std::mutex brokeM_;
    std::int64_t loggedInAtMs_ = 0;   // by Clock(), under brokeM_
    std::uint64_t brokenSerial_ = 0;  // the last connection recorded broken, under brokeM_
    QString toldConnectFailure_;      // under brokeM_
    std::atomic<int> generation_{1};
    std::mutex pauseM_;
    std::condition_variable pauseCv_;
    bool loginWanted_ = false;
    TBackOff loginBackOff_;
};
