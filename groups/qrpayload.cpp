/*
 * Joins the service's web origin, the group page's query and the encoded id into one UTF-8 text.
 */
#include "groups/qrpayload.h"

#include "core/net/serviceaddress.h"

#include <QUrl>

QByteArray GroupQrPayload(const QString& groupid)
{
    return ServiceWebOrigin().toString(QUrl::FullyEncoded).toUtf8() + QByteArrayLiteral("/qr.html?action=2&groupid=")
        + QUrl::toPercentEncoding(groupid) + QByteArrayLiteral("&cardremark=");
}
