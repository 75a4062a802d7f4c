/*
 * Builds the addresses of the service's pages and decides by origin or host which pages may use
 * the bridge, download or receive the session. Addresses are joined as strings: MarketTabQuery
 * gives a query, BuildProductUrl puts it behind the base address, and AppendUserAndLang adds the
 * account. The user id and language are read at each call, so a built address does not follow a
 * later change of login.
 */
#include "shell/web/productaddress.h"

#include "core/data/tdm.h"
#include "core/data/userinfo.h"
#include "core/net/serviceaddress.h"
#include "core/net/sessioncookie.h"
#include "work/facades/webpages.h"

#include <QUrl>

namespace {

// An address without a port counts as having its scheme's default, so an https address matches the
// same one with 443 written out.
bool SameOrigin(const QUrl& a, const QUrl& b)
{
    return a.isValid() && b.isValid() && !a.host().isEmpty() && a.scheme() == b.scheme()
        && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
        && a.port(a.scheme() == "https" ? 443 : 80) == b.port(b.scheme() == "https" ? 443 : 80);
}

}  // namespace

QString ProductBaseUrl()
{
    const QString configured = ConfiguredProductUrl();
    if (!configured.isEmpty())
        return configured;
    return QStringLiteral(TESVARI_DEFAULT_PRODUCT_URL);
}

QString AppendUserAndLang(const QString& address)
{
    if (address.isEmpty())
        return address;
    const QChar separator = address.contains('?') ? '&' : '?';
    return address + separator + "userid=" + g_UserInfo.UserId() + "&lang=" + QString::number(g_TcpLangCode);
}

QString BuildProductUrl(const QString& query)
{
    return AppendUserAndLang(ProductBaseUrl() + "route.html" + query);
}

QString MarketTabQuery(int tab, MarketOffers offers)
{
    // Indexed by tab: tab 1 gives action 302 for Supply and 202 for Demand.
    static const char* const kSupply[] = {"?action=304", "?action=302", "?action=303", "?action=301"};
    static const char* const kDemand[] = {"?action=204", "?action=202", "?action=203", "?action=201"};
    if (tab < 0 || tab > 3)
        return {};
    return QString::fromLatin1(offers == MarketOffers::Supply ? kSupply[tab] : kDemand[tab]);
}

bool IsBridgeOrigin(const QString& pageAddress)
{
    const QUrl page(pageAddress);
    return SameOrigin(page, QUrl(ProductBaseUrl())) || SameOrigin(page, QUrl(ServerUrl()))
        || SameOrigin(page, QUrl(ServiceWebAddress()));
}

bool IsProductOrigin(const QString& pageAddress)
{
    return SameOrigin(QUrl(pageAddress), QUrl(ProductBaseUrl()));
}

QString MeetingsHomeUrl()
{
    const QString exhibition = ConfiguredMeetingsUrl();
    if (exhibition.isEmpty())
        return {};
    return exhibition + "?userid=" + g_UserInfo.UserId();
}

bool MaySendSessionTo(const QString& address)
{
    const QUrl url(address);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == "https")
        return true;
    // Plain http passes only on the service's own host; the port is not compared, as cookies are
    // not bound to one.
    return url.scheme() == "http" && url.host().compare(QUrl(ServerUrl()).host(), Qt::CaseInsensitive) == 0;
}

QByteArray SessionIdValue()
{
    const QByteArray cookie = SessionCookie();
    const QByteArray pair = cookie.left(cookie.indexOf(';')).trimmed();
    // Only the first equals sign splits the pair, so a value may contain more of them.
    const int eq = pair.indexOf('=');
    if (eq < 0 || pair.left(eq).trimmed().toUpper() != "JSESSIONID")
        return {};
    return pair.mid(eq + 1).trimmed();
}
