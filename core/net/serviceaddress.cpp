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
QString g_webUrl;

QString WithSlash(QString url)
{
    if (!url.endsWith(QLatin1Char('/')))
        url += QLatin1Char('/');
    return url;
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
    g_serviceOrigin = OriginOf(url);
}

bool IsServiceOrigin(const QString& url)
{
    const Origin o = OriginOf(url);
    std::lock_guard lock(g_urlMutex);
    return !o.host.isEmpty() && o == g_serviceOrigin;
}

QString ServiceWebAddress()
{
    std::lock_guard lock(g_urlMutex);
    const QUrl service(g_serverUrl.trimmed(), QUrl::TolerantMode);
    if (g_webUrl.trimmed().isEmpty()) {
        QUrl origin;
        origin.setScheme(service.scheme());
        origin.setHost(service.host());
        origin.setPort(service.port());
        return WithSlash(origin.toString());
    }
    QUrl web(g_webUrl.trimmed(), QUrl::TolerantMode);
    if (web.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0 &&
        service.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0)
        web.setScheme(QStringLiteral("https"));
    return WithSlash(web.toString());
}

void SetServiceWebUrl(const QString& url)
{
    std::lock_guard lock(g_urlMutex);
    g_webUrl = url;
}
