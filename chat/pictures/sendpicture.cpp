#include "chat/pictures/sendpicture.h"

#include "core/base/log.h"
#include "core/data/tdm.h"
#include "core/picture/imagetype.h"
#include "core/store/guidkey.h"
#include "work/workers/downloadpicthread.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QSaveFile>

namespace {

// Chat pictures are photos and screen shots of a few MB; a file far beyond that is not read
// into memory here (the caller's own size limit refuses it anyway).
constexpr qint64 kMaxPictureBytes = 64 * 1024 * 1024;

QByteArray ReadPicture(const QString& path)
{
    QFile file(path);
    if (file.size() > kMaxPictureBytes || !file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool WriteBytes(const QByteArray& bytes, const QString& path)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    WriteLog(QStringLiteral("chat picture: cannot write %1: %2").arg(path, file.errorString()));
    return false;
}

}  // namespace

QString TSendPicture::ChatImageFolder()
{
    const QString folder = g_DataFolder + QStringLiteral("chatimg/");
    QDir().mkpath(folder);
    return folder;
}

bool TSendPicture::IsCompressible() const
{
    // The kind is in the first bytes; the picture itself is read only when compressed.
    QFile file(path_);
    if (file.size() > kMaxPictureBytes || !file.open(QIODevice::ReadOnly))
        return false;
    const int type = DetectImageType(file);
    return type == kImageBmp || type == kImageJpeg;
}

QString TSendPicture::Compress() const
{
    const QByteArray bytes = ReadPicture(path_);
    const int type = DetectImageType(bytes);
    if (type != kImageBmp && type != kImageJpeg)
        return path_;
    const QImage picture = QImage::fromData(bytes);
    if (picture.isNull())
        return path_;
    QBuffer jpeg;
    jpeg.open(QIODevice::WriteOnly);
    QImageWriter writer(&jpeg, "jpeg");
    writer.setQuality(50);
    // JPEG has no alpha: transparent parts of a 32-bit BMP become black, as they would show.
    if (!writer.write(picture.convertToFormat(QImage::Format_RGB32)) || jpeg.size() >= QFile(path_).size())
        return path_;
    const QString target = ChatImageFolder() + NewGuidKey() + QStringLiteral("_2.jpg");
    return WriteBytes(jpeg.data(), target) ? target : path_;
}

QString TSendPicture::MakeChatCopy() const
{
    const QByteArray bytes = ReadPicture(path_);
    const QString extension = ImageTypeExtension(DetectImageType(bytes));
    const QImage picture = extension.isEmpty() ? QImage() : QImage::fromData(bytes);
    if (picture.isNull()) {
        WriteLog(QStringLiteral("chat picture: %1 is no picture that can be shown").arg(path_));
        return {};
    }
    const QString base = ChatImageFolder() + NewGuidKey();
    if (!WriteBytes(bytes, base + extension))
        return {};
    if (!WritePreviewGif(picture, base + QStringLiteral("_1.gif"))) {
        QFile::remove(base + extension);
        return {};
    }
    return base + extension;
}
