/*
 * Cuts the fragment from links to the service's own hosts and hands the result to the safe opener;
 * the domain list is asked for again at each link.
 */
#include "chat/history/historylinks.h"

#include "core/data/settings.h"
#include "core/net/serviceaddress.h"
#include "shell/links/safelink.h"

#include <QUrl>

namespace {

void AddDomain(QStringList& domains, const QString& name)
{
    const QString d = name.trimmed().toLower();
    if (!d.isEmpty() && !domains.contains(d))
        domains.append(d);
}

// Matches whole labels only: with domain b.c, the hosts b.c and a.b.c match, but ab.c does not.
// Both sides must be lower case.
bool HostIn(const QString& host, const QStringList& domains)
{
    for (const QString& d : domains) {
        if (host == d || host.endsWith(u'.' + d))
            return true;
    }
    return false;
}

}  // namespace

QStringList ServiceWebDomains()
{
    QStringList domains;
    for (const QString& name : ProgramSettings().WebDomains())
        AddDomain(domains, name);
    if (domains.isEmpty()) {
        AddDomain(domains, QUrl(ServerUrl()).host());
        AddDomain(domains, QUrl(ServiceWebAddress()).host());
    }
    return domains;
}

QString CutServiceLinkFragment(const QString& text, const QStringList& domains)
{
    const qsizetype hash = text.indexOf(u'#');
    if (hash < 0)
        return text;
    // Text that yields no host keeps its fragment.
    const QString host = SafeLinkUrl(text).host().toLower();
    if (host.isEmpty() || !HostIn(host, domains))
        return text;
    return text.left(hash);
}

bool OpenHistoryLink(const QString& text)
{
    return OpenSafeLink(CutServiceLinkFragment(text, ServiceWebDomains()));
}
