#pragma once
#include <QString>
#include <QStringList>

// Which links of a history page lose their "#" part before they open.

// The service's own web domains: the settings' list (TSettings::WebDomains),
// else the hosts of the service address and of its web site. Lower case, no empties.
QStringList ServiceWebDomains();

// `text` without the part from its first "#" on when it is a link to one of `domains` (the
// host equal to a domain or below it); otherwise `text` as it stands.
QString CutServiceLinkFragment(const QString& text, const QStringList& domains);

// Opens a link of a history page through the safe link opener, cut as above for the
// service's web domains. True when the opener took it.
bool OpenHistoryLink(const QString& text);
