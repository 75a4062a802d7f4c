#pragma once
#include <QString>
#include <QUrl>

// What a click on a contact field of a shown card opens, always through the safe opener.
// Each returns the empty text when the field gives nothing to open.

// A web site field: trimmed; text without a scheme is taken as http.
QString CardWebLink(const QString& text);
// "tel:" or "fax:" and the text kept to digits, "+", "*" and "#".
QString CardPhoneLink(const QString& scheme, const QString& text);
// The service's map page for an address: `origin` (scheme, host, port) +
// "/showMap4PC.html?address=" + the address escaped for the page's script (UriEscape).
QString CardMapLink(const QUrl& origin, const QString& address);

// Opens what a click on an item of `kind` with `text` opens: 131 the map page on the service's
// web site, 133 a mail to the address, 135 the web site, 181 and 182 the number. True when
// something was handed to the desktop.
bool OpenCardItemLink(int kind, const QString& text);
