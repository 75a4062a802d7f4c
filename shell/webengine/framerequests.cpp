/*
 * Remembers which page or origin asked for an address, in two lists of limited length that drop
 * their oldest entry when full.
 */
#include "shell/webengine/framerequests.h"

#include <QWebEnginePage>

QString OriginOf(const QUrl& url)
{
    // The path of a blob address is itself an address with the origin in it, so it is resolved in
    // turn.
    if (url.scheme() == QLatin1String("blob"))
        return OriginOf(QUrl(url.path()));
    if (!url.isValid() || url.host().isEmpty())
        return {};
    QUrl origin;
    origin.setScheme(url.scheme());
    origin.setHost(url.host());
    origin.setPort(url.port());
    return origin.toString(QUrl::FullyEncoded);
}

void TBridgeRouter::Expect(const QUrl& url, QWebEnginePage* page, QWebEnginePage* carrier)
{
    if (waiting_.size() >= kMaxWaiting)
        waiting_.removeFirst();
    waiting_.append({url, page, carrier});
}

TBridgeRouter::TWaiting TBridgeRouter::Take(const QUrl& url)
{
    for (qsizetype i = 0; i < waiting_.size(); ++i) {
        if (waiting_[i].url == url)
            return waiting_.takeAt(i);
    }
    return {};
}

void TRequesterLog::Note(const QUrl& url, const QUrl& initiator)
{
    if (recent_.size() >= kKept)
        recent_.removeFirst();
    recent_.append({url, OriginOf(initiator)});
}

QString TRequesterLog::RequesterOf(const QUrl& url) const
{
    // Searched from the newest, since one address may have been noted for several origins.
    for (auto it = recent_.crbegin(); it != recent_.crend(); ++it) {
        if (it->first == url)
            return it->second;
    }
    return {};
}
