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

// Replaces the session cookie when the header lines carry one; otherwise keeps it.
void TakeSessionCookie(const QList<QByteArray>& headerLines);
