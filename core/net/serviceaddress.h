#pragma once
#include <QString>
#include <QUrl>

// The service base address (ends in "/qo/"): read from config.ini at start, replaced by the
// service configuration's address after the first login. Safe to read and set from any thread.
QString ServerUrl();
void SetServerUrl(const QString& url);

// True when `url` has the scheme, host and port of the service address. The session cookie
// goes only to such addresses.
bool IsServiceOrigin(const QString& url);

// The service's web site, ending in "/": the configuration's `weburl` once one is known
// (SetServiceWebUrl, whenever the service configuration is stored) and it is an http or https
// address, else the origin of the service address. An http web site of an https service is
// taken as https.
QString ServiceWebAddress();
void SetServiceWebUrl(const QString& url);

// Scheme, host and port of ServiceWebAddress(), for pages at the root of the web site (the
// map page); empty when no web address is known.
QUrl ServiceWebOrigin();
