/*
 * Holds the service and web site addresses behind one mutex and derives origins from them. Setting
 * the service address also refreshes its parsed origin, which the cookie check compares against.
 * The web address is computed on each call from both stored strings, falling back to the service's
 * own origin.
 */
#include "core/net/serviceaddress.h"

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
    // Filling in the default port makes an https address without a port equal to the same one with
    // 443.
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
    // Updated under the same lock as the text, so no reader sees an address paired with another
    // one's origin.
    g_serviceOrigin = OriginOf(url);
}

bool IsServiceOrigin(const QString& url)
{
    const Origin o = OriginOf(url);
    std::lock_guard lock(g_urlMutex);
    // Addresses without a host can compare equal to each other, so an empty host is rejected
    // before the comparison.
    return !o.host.isEmpty() && o == g_serviceOrigin;
}

QString ServiceWebAddress()
{
    std::lock_guard lock(g_urlMutex);
    const QUrl service(g_serverUrl.trimmed(), QUrl::TolerantMode);
    QUrl web(g_webUrl.trimmed(), QUrl::TolerantMode);
    const QString webScheme = web.scheme().toLower();
    // A site the configuration names is used only as a web address: anything else (a script
    // link, a bare name) would end up in labels and links the user clicks.
    if (web.host().isEmpty() || (webScheme != QLatin1String("http") && webScheme != QLatin1String("https"))) {
        // Only scheme, host and port are copied: a service on port 8443 with path /qo/ yields that
        // host and port followed by a single slash.
        QUrl origin;
        origin.setScheme(service.scheme());
        origin.setHost(service.host());
        origin.setPort(service.port());
        return WithSlash(origin.toString());
    }
    if (webScheme == QLatin1String("http")
        && service.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0)
        web.setScheme(QStringLiteral("https"));
    return WithSlash(web.toString());
}

QUrl ServiceWebOrigin()
{
    // ServiceWebAddress takes g_urlMutex itself, so this function must not hold it.
    const QUrl web(ServiceWebAddress(), QUrl::StrictMode);
    const QString scheme = web.scheme().toLower();
    if (web.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    return web.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
}

void SetServiceWebUrl(const QString& url)
{
    std::lock_guard lock(g_urlMutex);
    g_webUrl = url;
}
