/*
 * Turns a photo kept as base64 text into a square image on white, giving up with a null image when
 * either the text or the picture cannot be decoded.
 */
#include "core/picture/storedphoto.h"

#include "core/base/textutil.h"
#include "core/picture/picture.h"
#include "core/picture/stretchdraw.h"

#include <QBuffer>
#include <QPainter>

QImage StoredPhotoImage(const QString& base64, int side)
{
    QByteArray bytes = Base64Decode(base64.toLatin1());
    if (bytes.isEmpty())
        return {};
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    const QImage picture = LoadGraphicFromStream(stream);
    if (picture.isNull())
        return {};
    QImage shown(side, side, QImage::Format_RGB32);
    shown.fill(Qt::white);
    QPainter p(&shown);
    // Proportions are not kept: a 100 x 200 photo fills the whole square.
    StretchDrawGraphic(p, 0, 0, side, side, picture, Qt::white);
    return shown;
}
