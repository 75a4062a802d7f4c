/*
 * Writes the held image under a newly generated name and hands back the path only after the write
 * succeeded.
 */
#include "chat/pictures/savebmp.h"

#include "chat/pictures/sendpicture.h"
#include "core/base/log.h"
#include "core/store/guidkey.h"

#include <QImageWriter>

bool SaveBmp::SaveClipboardBitmap(QString& path) const
{
    if (image_.isNull())
        return false;
    const QString target = TSendPicture::ChatImageFolder() + NewGuidKey() + QStringLiteral(".bmp");
    QImageWriter writer(target, "bmp");
    // Converting to RGB32 drops any alpha channel before the BMP is written.
    if (!writer.write(image_.convertToFormat(QImage::Format_RGB32))) {
        WriteLog(QStringLiteral("screenshot not saved to %1: %2").arg(target, writer.errorString()));
        return false;
    }
    path = target;
    return true;
}
