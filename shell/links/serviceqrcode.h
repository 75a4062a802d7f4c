#pragma once
#include <QImage>
#include <QString>

// A QR code of `text` (level M) as a black-on-white picture of `side` x `side` pixels with its
// four-module quiet zone, whole pixels per module, centred; a null image when `text` is empty
// or too long for a symbol.
QImage QrPicture(const QString& text, int side);

// The code of the service's web site, where the phone app is offered (ServiceWebAddress()).
QImage ServiceQrPicture(int side);
