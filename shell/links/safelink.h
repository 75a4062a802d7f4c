#pragma once
#include <QString>
#include <QUrl>

// The one way to open a link that came from another user, a card or a web page. Only forms
// that cannot run or read anything on this computer reach the desktop opener:
// - http and https addresses with a host; an address written "www.…" is taken as http;
// - mailto with one checked address, sent percent-encoded without its query or fragment
//   (a query can carry a body or an attachment the user never saw);
// - tel and fax with a number of digits (an optional leading "+"; blanks, "-", ".", and
//   brackets are dropped).
// Everything else (javascript:, file:, data:, relative paths, other schemes) is refused with
// a log line. True when the opener took the link.
bool OpenSafeLink(const QString& text);

// The address OpenSafeLink hands to the opener for `text`; an empty QUrl when it refuses.
QUrl SafeLinkUrl(const QString& text);
