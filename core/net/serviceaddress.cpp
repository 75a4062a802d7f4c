#include "core/net/serviceaddress.h"

#include <QUrl>

#include <mutex>

namespace {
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

std::mutex g_urlMutex;
QString g_serverUrl = QStringLiteral(TESVARI_DEFAULT_SERVICE_URL);
// Parsed once per change: every request compares its base with it.
Origin g_serviceOrigin = OriginOf(g_serverUrl);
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
    g_serviceOrigin = OriginOf(url);
}

bool IsServiceOrigin(const QString& url)
{
    const Origin o = OriginOf(url);
    std::lock_guard lock(g_urlMutex);
    return !o.host.isEmpty() && o == g_serviceOrigin;
}
