#pragma once
#include <QByteArray>
#include <QList>

#include <optional>

// The session cookie: the whole value of the last JSESSIONID "Set-Cookie" header the service
// sent (name, value and attributes as they came), sent back unchanged as the "Cookie" header.
// Empty at start; log-out clears it. Safe from any thread.
QByteArray SessionCookie();
void SetSessionCookie(const QByteArray& cookie);
void ClearSessionCookie();

// The JSESSIONID cookie among one reply's raw header lines ("Name: value", in order): the
// value of the first header named exactly "Set-Cookie" whose cookie name, upper-cased, is
// JSESSIONID. Nothing when there is none.
std::optional<QByteArray> FindSessionCookie(const QList<QByteArray>& headerLines);

// Replaces the session cookie when the header lines carry one; otherwise keeps it. While a
// TSessionCookieHold lives on the calling thread, the cookie goes to it instead.
void TakeSessionCookie(const QList<QByteArray>& headerLines);

// Keeps the session cookie that the answers on this thread carry while it lives, in place of the
// one in use. A login answered late may have opened a session that another login, answered
// first, has replaced: whoever judges the sessions (TSessionStanding) installs the held cookie,
// or drops it. Not nested.
class TSessionCookieHold final {
public:
    TSessionCookieHold();
    ~TSessionCookieHold();
    TSessionCookieHold(const TSessionCookieHold&) = delete;
    TSessionCookieHold& operator=(const TSessionCookieHold&) = delete;

    // The last session cookie an answer carried meanwhile; none when no answer carried one.
    const std::optional<QByteArray>& Held() const { return held_; }

private:
    friend void TakeSessionCookie(const QList<QByteArray>& headerLines);
    std::optional<QByteArray> held_;
};
