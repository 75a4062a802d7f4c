#pragma once
#include <QString>

// Addresses of the service's product pages and meetings pages.

// The configuration's "producturl" as it stands, else the build's default product address.
QString ProductBaseUrl();
// `address` + "?" or "&" (whichever the address so far needs) + "userid=<id>&lang=<code>" of
// the logged-in account and the client language; an empty address stays empty.
QString AppendUserAndLang(const QString& address);
// ProductBaseUrl() + "route.html" + `query`, then AppendUserAndLang.
QString BuildProductUrl(const QString& query);

// Which offers the market lists: what others demand or what they supply.
enum class MarketOffers { Demand, Supply };

// The market's offer-list query of a tab (0-3) for `offers`; empty for any other tab.
QString MarketTabQuery(int tab, MarketOffers offers);

// True when a page at `pageAddress` may use the tesvari:// bridge: its origin (scheme, host,
// port) is the product pages' or the service's own.
bool IsBridgeOrigin(const QString& pageAddress);
// True when the page at `pageAddress` is of the product pages' origin (scheme, host, port).
bool IsProductOrigin(const QString& pageAddress);

// The meetings home page: the configuration's "exhiburl" + "?userid=" + the user id; empty
// when the configuration names no meetings address.
QString MeetingsHomeUrl();
// True when the session may be handed to the page at `address` as a cookie: it is on the
// service's own host or is https.
bool MaySendSessionTo(const QString& address);
// The value of the session cookie (behind "JSESSIONID="), empty without a session.
QByteArray SessionIdValue();
