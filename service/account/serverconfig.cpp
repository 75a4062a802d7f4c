/*
 * Fetches the service's configuration and keeps one record of it for the whole process.
 * FetchServerConfig only asks and filters the addresses; EnsureServerConfig also stores the record
 * and switches the service addresses to it. The stored record is const and shared, so a reader may
 * go on using it after the lock is released.
 */
#include "service/account/serverconfig.h"

#include "core/base/log.h"
#include "core/net/serviceaddress.h"
#include "service/account/accountmethods.h"
#include "service/account/loginmethod.h"

#include <QUrl>

#include <mutex>

namespace {
std::mutex g_configMutex;
std::shared_ptr<const tagConfigParam> g_ServerConfig;

bool SameHostAsService(const QUrl& url)
{
    // Without the check for an empty host, an address without a host would match a service address
    // that has none either.
    const QString host = QUrl(ServerUrl()).host();
    return !host.isEmpty() && url.host().compare(host, Qt::CaseInsensitive) == 0;
}

// Keeps `address` when it uses `secureScheme` or names the service's own host.
void KeepTrusted(QString& address, const char* key, const char* secureScheme, bool success)
{
    if (address.isEmpty())
        return;
    // A plain name without a scheme parses as a path with no host, so it passes neither test and
    // is cleared.
    const QUrl url(address, QUrl::StrictMode);
    const bool secure = url.isValid() && url.scheme().compare(QLatin1String(secureScheme), Qt::CaseInsensitive) == 0
        && !url.host().isEmpty();
    if (success && url.isValid() && (secure || SameHostAsService(url)))
        return;
    WriteLog(
        QStringLiteral("getconfigurl: %1 \"%2\" not taken (%3)")
            .arg(QLatin1String(key), address,
                 success ? QStringLiteral("neither TLS nor the service's host") : QStringLiteral("failure reply")));
    address.clear();
}
}  // namespace

std::unique_ptr<tagConfigParam> FetchServerConfig()
{
    tagConfigParam request;
    request.version = ClientVersionText();
    TGetConfigMethod method;
    method.Params = &request;
    if (!method.Execute())
        return nullptr;
    std::unique_ptr<tagConfigParam> config = method.GetItem(0);
    if (config) {
        // A failure reply still yields its record, but with both addresses cleared.
        const bool success = method.GetReturnCode() == 0;
        KeepTrusted(config->qourl, "qourl", "https", success);
        KeepTrusted(config->msghost, "msghost", "msgs", success);
    }
    return config;
}

std::shared_ptr<const tagConfigParam> ServerConfig()
{
    std::lock_guard lock(g_configMutex);
    return g_ServerConfig;
}

void SetServerConfig(std::shared_ptr<const tagConfigParam> config)
{
    // A null configuration resets the web address to an empty one.
    SetServiceWebUrl(config ? config->weburl : QString());
    std::lock_guard lock(g_configMutex);
    g_ServerConfig = std::move(config);
}

std::shared_ptr<const tagConfigParam> EnsureServerConfig()
{
    if (auto current = ServerConfig())
        return current;
    // Fetched without the lock, so readers of ServerConfig do not wait for the network. Two
    // threads may therefore both fetch, and the check below keeps the first record.
    std::shared_ptr<const tagConfigParam> fetched = FetchServerConfig();
    if (!fetched)
        return nullptr;
    {
        std::lock_guard lock(g_configMutex);
        if (g_ServerConfig)  // another thread was quicker: its record stands
            return g_ServerConfig;
        g_ServerConfig = fetched;
    }
    // Reached only by the thread whose record was stored, so the addresses in use match it. An
    // empty qourl leaves the service address as it is.
    if (!fetched->qourl.isEmpty())
        SetServerUrl(fetched->qourl);
    SetServiceWebUrl(fetched->weburl);
    return fetched;
}
