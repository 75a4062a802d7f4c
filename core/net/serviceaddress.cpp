#include "core/net/serviceaddress.h"

#include <QUrl>

#include <mutex>

namespace {
std::mutex g_urlMutex;
QString g_serverUrl = QStringLiteral(TESVARI_DEFAULT_SERVICE_URL);

struct Origin {
    QString scheme, host;
    int port = -1;
    bool operator==(const Origin&) const = default;
};

Origin OriginOf(const QString& url)
{
    const QUrl u(url.trimmed(), QUrl::TolerantMode);
    Origin o{u.scheme().toLower(), u.host().toLower(), -1};
    o.port = u.port(o.scheme == QLatin1String("https") ? 443 : 80);
    return o;
}
}  // namespace

QString ServerUrl()
{
    std::lock_guard lock(g_urlMutex);
    return g_serverUrl;
}

void SetServerUrl(const QString& url)
{
    std::lock_guard lock(g_urlMutex);
    g_serverUrl = url;
}

bool IsServiceOrigin(const QString& url)
{
    const Origin o = OriginOf(url);
    return !o.host.isEmpty() && o == OriginOf(ServerUrl());
}
