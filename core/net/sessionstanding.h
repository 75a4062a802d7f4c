#pragma once
#include <QByteArray>
#include <QObject>

#include <cstdint>
#include <mutex>
#include <optional>

// Whether the service keeps the sessions its logins open. A session that merely expired is
// mended by one silent login and a repeat of the request. A service that refuses the sessions
// it hands out (a cookie that names another host, sessions it cannot keep) answers the repeat
// with -903 again, and a silent login per request would never end: from then on nothing logs
// in silently until a login the user started has been accepted and a request answered under it.
//
// Each login opens a new session serial; a request is judged by the serial it was sent under,
// so answers to requests of an earlier session never decide about the current one. A refusal
// ends when a request of the current session is answered, but the silent logins stay off until
// the user's own login: a service that answers some requests and refuses others never gets a
// silent login per refusal. The one exception is a recovery: when the service shows that it
// accepts again while it refuses the session (the message connection logged in), one silent
// login is tried for it, and the first answer under the session it opened ends the refusal.
//
// The session cookie a login's answer carries is installed here, with the serial it opens: a
// silent login answered after another login opened a session (the user's, from the prompt) is
// stale, and its session, which the service may not even keep, never replaces the newer one.
class TSessionStanding final : public QObject {
    Q_OBJECT
public:
    enum class Standing {
        Accepted,  // requests are answered, or a silent login may mend an expiry
        OnTrial,   // a login after an expiry or a refusal: its first answer decides
        Refused,   // the service refused the session of a login: only the user logs in again
    };
    // What a request answered -903 does next.
    enum class ExpiryStep {
        Repeat,  // a login came after the request was sent: repeat it under the new session
        LogIn,   // log in silently, then repeat
        GiveUp,  // the -903 stands
    };
    // How a silent login ended.
    enum class SilentLogin { Accepted, Refused, NotMade };

    // The program's one standing; safe from any thread. Its signal reaches receivers on the
    // main thread queued, after the change; signals sent from two threads may arrive in either
    // order, so a receiver acts on Refused() as it is then.
    static TSessionStanding& Instance();

    Standing Current() const;
    bool Refused() const { return Current() == Standing::Refused; }
    std::uint64_t SessionSerial() const;
    // A request of the current session met -903 and it stood (no login has come since).
    bool ExpiredInCurrentSession() const;
    // The current session is refused, and it was opened by the user's own login: a login the
    // user gave was accepted and its session refused at once.
    bool UsersLoginRefused() const;

    // A request sent under `sentUnder` was answered with something other than -903.
    void Answered(std::uint64_t sentUnder);
    // A request sent under `sentUnder` was answered -903. A session on trial that meets it is
    // refused.
    ExpiryStep Expired(std::uint64_t sentUnder);
    // `cookie` is the session cookie the accepted login's answer carried (TSessionCookieHold), if
    // any; `madeFor` the session whose expiry the login was to mend, none for the current one.
    // When another login has opened a session since, that session stands: nothing changes.
    void SilentLoginEnded(SilentLogin outcome, const std::optional<QByteArray>& cookie = std::nullopt,
                          std::optional<std::uint64_t> madeFor = std::nullopt);
    // A login the user started was accepted by the service, its answer carrying `cookie`, if any:
    // after a refusal its session is on trial.
    void UserLoggedIn(const std::optional<QByteArray>& cookie = std::nullopt);
    // The service showed that it accepts again while it refuses the session: true when the caller
    // is to try the one silent login of this recovery now, and to end it with RecoveryEnded; false
    // while nothing is refused and while another recovery is under way.
    bool TakeRecovery();
    // The silent login of the recovery was accepted: a new session, still shown as refused until
    // a request sent under it is answered (Answered). False when the refusal ended meanwhile
    // (the user logged in): the session then stays the user's, and `cookie` is dropped.
    bool RecoveryLoggedIn(const std::optional<QByteArray>& cookie = std::nullopt);
    void RecoveryEnded();
    // Log-out: the next login starts afresh.
    void Reset();

signals:
    void RefusedChanged(bool refused);
    // A login the user started was accepted (UserLoggedIn), or a refusal ended by an answer:
    // what failed for the refused session may be done again.
    void LoginAccepted();
    // A refusal ended by an answer, without the user's login: asking for a login is over.
    void RefusalLifted();

private:
    TSessionStanding() = default;
    // Under the lock; the signal is for the caller to send once the lock is left.
    bool SetStanding(Standing standing);

    mutable std::mutex mutex_;
    Standing standing_ = Standing::Accepted;
    // From 1, so that 0 names no session.
    std::uint64_t serial_ = 1;
    // The serial of the last session in which a request met -903 (0: none).
    std::uint64_t expiredSerial_ = 0;
    // Set by a refusal, cleared by the user's login: no silent login meanwhile.
    bool silentBarred_ = false;
    // The current session came from a login the user started.
    bool usersSession_ = false;
    // A recovery's silent login or its first request is under way.
    bool recovering_ = false;
};
