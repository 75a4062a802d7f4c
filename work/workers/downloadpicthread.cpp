#include "work/workers/downloadpicthread.h"

#include "core/base/idfilename.h"
#include "core/base/log.h"
#include "core/data/tdm.h"
#include "core/picture/imagetype.h"
#include "core/picture/picture.h"
#include "core/store/messagestore.h"
#include "work/facades/transfer.h"
#include "work/workers/gifwriter.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSaveFile>

#include <exception>

namespace {

QString ExtensionOf(int type)
{
    switch (type) {
    case kImageBmp:
        return QStringLiteral(".bmp");
    case kImageJpeg:
        return QStringLiteral(".jpg");
    case kImageGif:
        return QStringLiteral(".gif");
    case kImagePng:
        return QStringLiteral(".png");
    default:
        return {};
    }
}

bool SaveBytes(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

}  // namespace

QSize PreviewSize(int w, int h)
{
    if (h < w && w > 100)
        return {100, h * 100 / w};
    if (h >= w && h > 100)
        return {w * 100 / h, 100};
    return {w, h};
}

TDownloadPicThread::TDownloadPicThread(WinId chatBox, QString resid, int start, int length, LoadTicket ticket)
    : chatBox_(chatBox), resid_(std::move(resid)), start_(start), length_(length), ticket_(std::move(ticket))
{
}

void TDownloadPicThread::Execute()
{
    if (!ticket_.Current())
        return;
    QByteArray bytes;
    QBuffer data(&bytes);
    data.open(QIODevice::ReadWrite);
    if (CtrlDownloadResToStream(resid_, QStringLiteral("0"), &data) != 200)
        return;

    const QString folder = g_DataFolder + QStringLiteral("chatimg/");
    QDir().mkpath(folder);
    const QString base = folder + IdFileName(resid_);
    const QString ext = ExtensionOf(DetectImageType(bytes));
    data.seek(0);
    const QImage picture = ext.isEmpty() ? QImage() : LoadGraphicFromStream(data);

    tagDownloadedPicture result{resid_, start_, length_, {}, {}};
    if (!picture.isNull() && SaveBytes(base + ext, bytes)) {
        result.picturePath = base + ext;
        QImage preview(PreviewSize(picture.width(), picture.height()), QImage::Format_RGB32);
        preview.fill(Qt::white);
        QPainter painter(&preview);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(preview.rect(), picture);
        painter.end();
        if (WriteGifFile(preview, base + QStringLiteral("_1.gif")))
            result.previewPath = base + QStringLiteral("_1.gif");
    }

    const QString path = result.picturePath;
    if (!result.previewPath.isEmpty()) {
        Synchronize([&] {
            if (ticket_.Current())
                PostWinMessage(chatBox_, winmsg::chatwnd::kPictureDownloadedMsg, 0, 0, WinPayload::Of(std::move(result)));
        });
    }
    try {
        DbAttachSetPath(resid_, path, 1);
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("picture %1 not recorded: %2").arg(resid_, QString::fromLocal8Bit(e.what())));
    }
}
