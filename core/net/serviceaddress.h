#pragma once
#include <QString>

// The service base address (ends in "/qo/"): read from config.ini at start, replaced by the
// service configuration's address after the first login. Safe to read and set from any thread.
QString ServerUrl();
void SetServerUrl(const QString& url);

// True when `url` has the scheme, host and port of the service address. The session cookie
// goes only to such addresses.
bool IsServiceOrigin(const QString& url);
