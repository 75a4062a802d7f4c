#pragma once
#include <QUrl>

// The service's web site for pages the windows open (the map page): the configuration's web
// address when the service gave one, else the service address; only its scheme, host and port.
// An https service address keeps https. Any thread.
QUrl ServiceWebOrigin();
