#pragma once
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

// The one way to open a link that came from another user, a card or a web page. Only forms
// that cannot run or read anything on this computer reach the desktop opener:
// - http and https addresses with a host; an address written "www.…" is taken as http;
// - mailto with one or more checked addresses (joined by ","), sent percent-encoded without
//   the query or fragment (a query can carry a body or an attachment the user never saw);
// - tel and fax with a number of digits, "*" and "#" (an optional leading "+"; blanks, "-",
//   ".", and brackets are dropped).
// Everything else (javascript:, file:, data:, relative paths, other schemes) is refused with
// a log line. True when the opener took the link.
bool OpenSafeLink(const QString& text);
// The same for a caller with something to tell the user: `failed` runs when nothing on the
// desktop opens the link (maybe later); a refused link is only logged.
void OpenSafeLink(const QString& text, std::function<void()> failed);

// The address OpenSafeLink hands to the opener for `text`; an empty QUrl when it refuses.
QUrl SafeLinkUrl(const QString& text);

// "mailto:" and the addresses, each trimmed, checked as a plain addr-spec (dot-atom local
// part, dotted host labels), percent-encoded and joined by ","; never a query. Addresses that
// fail the check are left out; the empty text when none passes.
QString BuildMailtoUrl(const QStringList& addresses);

// Opens a link text this program built itself and that must reach the browser unchanged
// (OpenLinkText of the desktop opener), but only an http or https address on the scheme,
// host and port of `origin`. True when the opener took it.
bool OpenBuiltLinkText(const QString& text, const QUrl& origin);
