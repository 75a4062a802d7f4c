#pragma once
#include "core/net/backoff.h"

#include <QString>

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

// The one pace every request of the method base passes (TBaseMethod::Execute), whatever code
// path sends it: a request the program sends by itself (core/net/requestorigin.h) that repeats
// one that failed (same service, method and body) waits its turn, the pause growing with each failure
// of it up to a few tries a minute. No loop needs to know of it to be held: a worker asked to
// try again on every sign (a lift of the refusal, a push, another answer) still sends the
// request only when its turn has come, and while one such repeat waits or is under way, the same
// request asked again is not sent at all (its asker gets a failure), so that nothing piles up
// behind it.
//
// A failure is a request that got no answer, an HTTP error, an unreadable answer or -903 (the
// session refused). What the user started goes at once, and an answer to the same request ends
// the pause for everyone; the user's login starts every pause afresh (Reset). The logins have
// their own pauses (sessionlogin.h) and do not pass here, nor does the one repeat after a silent
// re-login. Time is Clock()'s; safe from any thread.
class TRequestPace {
public:
    static TRequestPace& Instance();

    // Before `path` with `body` is sent. True when it may go now, or once its turn has come: a
    // Background request waits here for it. False when it is not to be sent: its turn has not
    // come and the caller must not wait (BackgroundNow), a repeat of the same request waits or
    // is under way already, or the wait was cancelled (TransferCancelRequested). Each true is
    // followed by Failed or Answered.
    bool AwaitTurn(const QString& path, const std::string& body);
    // After it was sent: failed as above, or answered.
    void Failed(const QString& path, const std::string& body);
    void Answered(const QString& path, const std::string& body);

    // The pause after the `n`th failure in a row of one request.
    static std::int64_t PauseAfter(int n);
    // Forgets every failure: the user logged in, or a test starts afresh.
    void Reset();
    // How many requests wait for their turn now.
    int Waiting();

private:
    struct Entry {
        TBackOff backOff;
        bool waiting = false;  // a request waits for its turn
        bool sending = false;  // a repeat went and has not ended yet
        bool told = false;     // the log told the pause of this series
    };
    static std::string Key(const QString& path, const std::string& body);
    // Once per series of failures of the request: the log says that it waits.
    static void TellOnce(Entry& entry, const QString& path, const char* what);
    // Failures long past; under the lock.
    void ForgetOld();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, Entry> entries_;
};
