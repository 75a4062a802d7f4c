/*
 * Picks the configured web address, or the service address when that is no usable http(s) URL, and
 * cuts it down to scheme, host and port. If neither is usable the result is an empty QUrl.
 */
#include "work/serviceweb.h"

#include "core/net/serviceaddress.h"
#include "service/account/serverconfig.h"

namespace {

QUrl OriginOf(const QUrl& url)
{
    QUrl origin;
    origin.setScheme(url.scheme().toLower());
    origin.setHost(url.host());
    origin.setPort(url.port());
    return origin;
}

bool IsWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
           && (scheme == QLatin1StringView("http") || scheme == QLatin1StringView("https"));
}

}  // namespace

QUrl ServiceWebOrigin()
{
    const QUrl service(ServerUrl(), QUrl::StrictMode);
    QUrl web;
    if (const auto config = ServerConfig())
        web = QUrl(config->weburl, QUrl::StrictMode);
    if (!IsWebAddress(web))
        web = service;
    if (!IsWebAddress(web))
        return {};
    QUrl origin = OriginOf(web);
    // Only a portless http origin on the service's own host is raised to https; one with port 8080
    // or another host keeps http.
    if (service.scheme().compare(QLatin1StringView("https"), Qt::CaseInsensitive) == 0
        && origin.scheme() == QLatin1StringView("http") && origin.port() == -1 && origin.host().compare(service.host(), Qt::CaseInsensitive) == 0)
        origin.setScheme(QStringLiteral("https"));
    return origin;
}
