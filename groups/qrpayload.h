#pragma once
#include <QByteArray>
#include <QString>

// The text a group's QR code carries: the page of the service's web site that opens the group,
// as UTF-8 bytes. The id is percent-encoded, so no id can add or change query fields.
QByteArray GroupQrPayload(const QString& groupid);
