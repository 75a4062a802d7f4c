/*
 * Stores the process-wide session cookie under a mutex and picks new ones out of reply headers. A
 * cookie found goes either to the store or to the hold registered on the calling thread.
 */
#include "core/net/sessioncookie.h"

#include <mutex>

namespace {
std::mutex g_cookieMutex;
QByteArray g_sessionCookie;
thread_local TSessionCookieHold* t_hold = nullptr;
}  // namespace

TSessionCookieHold::TSessionCookieHold()
{
    t_hold = this;
}

TSessionCookieHold::~TSessionCookieHold()
{
    // Clears the pointer instead of restoring an outer hold, which is why holds cannot nest.
    t_hold = nullptr;
}

QByteArray SessionCookie()
{
    std::lock_guard lock(g_cookieMutex);
    return g_sessionCookie;
}

void SetSessionCookie(const QByteArray& cookie)
{
    std::lock_guard lock(g_cookieMutex);
    g_sessionCookie = cookie;
}

void ClearSessionCookie()
{
    SetSessionCookie({});
}

std::optional<QByteArray> FindSessionCookie(const QList<QByteArray>& headerLines)
{
    for (const QByteArray& line : headerLines) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0 || line.left(colon) != "Set-Cookie")
            continue;
        const QByteArray value = line.mid(colon + 1).trimmed();
        const qsizetype eq = value.indexOf('=');
        // Only the name is compared without case: "jsessionid=ab; Path=/" matches and is returned
        // whole, attributes included.
        if (eq >= 0 && value.left(eq).toUpper() == "JSESSIONID")
            return value;
    }
    return std::nullopt;
}

void TakeSessionCookie(const QList<QByteArray>& headerLines)
{
    const auto cookie = FindSessionCookie(headerLines);
    if (!cookie)
        return;
    // A later reply overwrites the held cookie; one without a session cookie returned above and
    // leaves it alone.
    if (t_hold)
        t_hold->held_ = cookie;
    else
        SetSessionCookie(*cookie);
}
