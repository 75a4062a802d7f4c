/*
 * Decodes a picture from a stream and draws it stretched to the item's size, caching the stretched
 * image between paints. Loading drops that cache, so a new picture of the same size is not hidden
 * by the old one.
 */
#include "shell/setphoto/photoimageitem.h"

#include "core/picture/imagetype.h"
#include "core/picture/picture.h"
#include "core/picture/stretchdraw.h"

#include <QBuffer>
#include <QPainter>

bool TPhotoImageItem::LoadFromStream(QIODevice& stream)
{
    bytes_ = stream.readAll();
    drawn_ = QImage();
    const int type = DetectImageType(bytes_);
    if (type < 0) {
        picture_ = QImage();
        return false;
    }
    if (type > kImagePng)
        return false;
    QBuffer buffer(&bytes_);
    buffer.open(QIODevice::ReadOnly);
    picture_ = LoadGraphicFromStream(buffer);
    return true;
}

void TPhotoImageItem::Draw(QPainter& painter)
{
    if (picture_.isNull() || Width <= 0 || Height <= 0)
        return;
    // A size change alone makes this rebuild; moving Left or Top reuses the image.
    if (drawn_.size() != QSize(Width, Height)) {
        drawn_ = QImage(Width, Height, QImage::Format_RGB32);
        drawn_.fill(Qt::white);
        QPainter p(&drawn_);
        StretchDrawGraphic(p, 0, 0, Width, Height, picture_, Qt::white);
    }
    painter.drawImage(Left, Top, drawn_);
}
