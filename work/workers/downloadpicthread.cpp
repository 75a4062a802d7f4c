#include "work/workers/downloadpicthread.h"

#include "core/base/idfilename.h"
#include "core/base/log.h"
#include "core/data/tdm.h"
#include "core/picture/imagetype.h"
#include "core/picture/picture.h"
#include "core/store/messagestore.h"
#include "work/facades/transfer.h"
#include "work/workers/cappedsink.h"
#include "work/workers/gifwriter.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>

namespace {

// Chat pictures are photos and screen shots of a few MB; a reply larger than this is no picture
// a chat shows, and it could otherwise fill the disk or, decoded, the memory.
constexpr qint64 kMaxPictureBytes = 32 * 1024 * 1024;

// Downloads the resource into a private temporary file beside `base`; null when the transfer
// failed, exceeded the cap or could not be written.
std::unique_ptr<QTemporaryFile> DownloadToTemporaryFile(const QString& resid, const QString& base)
{
    auto file = std::make_unique<QTemporaryFile>(base + QStringLiteral(".XXXXXX"));
    if (!file->open()) {
        WriteLog(QStringLiteral("picture %1: cannot write %2: %3").arg(resid, file->fileName(), file->errorString()));
        return nullptr;
    }
    TCappedSink sink(file.get(), kMaxPictureBytes);
    sink.open(QIODevice::WriteOnly);
    const int status = CtrlDownloadResToStream(resid, QStringLiteral("0"), &sink);
    if (sink.Exceeded())
        WriteLog(QStringLiteral("picture %1 is larger than %2 bytes; not kept").arg(resid).arg(kMaxPictureBytes));
    if (status != 200 || !file->flush() || file->error() != QFileDevice::NoError || !file->seek(0))
        return nullptr;
    return file;
}

// Gives the downloaded file its name, replacing an older copy in one step.
bool KeepAs(QTemporaryFile& file, const QString& path)
{
    if (std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) != 0) {
        WriteLog(QStringLiteral("cannot write %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
        return false;
    }
    file.setAutoRemove(false);
    return true;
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

bool WritePreviewGif(const QImage& picture, const QString& path)
{
    const QSize size = PreviewSize(picture.width(), picture.height());
    QImage preview(size, QImage::Format_RGB32);
    preview.fill(Qt::white);
    QPainter painter(&preview);
    // Scaled by area first: a painter's smooth transform reads only four pixels per point, which
    // leaves a large screenshot's preview grainy.
    painter.drawImage(0, 0, picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    painter.end();
    return WriteGifFile(preview, path);
}

TDownloadPicThread::TDownloadPicThread(WinId chatBox, QString resid, int start, int length, LoadTicket ticket)
    : chatBox_(chatBox), resid_(std::move(resid)), start_(start), length_(length), ticket_(std::move(ticket))
{}

void TDownloadPicThread::Execute()
{
    if (!ticket_.Current())
        return;
    const QString folder = g_DataFolder + QStringLiteral("chatimg/");
    QDir().mkpath(folder);
    const QString base = folder + IdFileName(resid_);
    const std::unique_ptr<QTemporaryFile> data = DownloadToTemporaryFile(resid_, base);
    if (!data)
        return;
    const QString ext = ImageTypeExtension(DetectImageType(*data));
    data->seek(0);
    // Only the preview is drawn from it: decoded at a few times its size, never at a huge one.
    const QImage picture = ext.isEmpty() ? QImage() : LoadGraphicFromStream(*data, QSize(400, 400));

    tagDownloadedPicture result{resid_, start_, length_, {}, {}};
    if (!picture.isNull() && KeepAs(*data, base + ext)) {
        result.picturePath = base + ext;
        if (WritePreviewGif(picture, base + QStringLiteral("_1.gif")))
            result.previewPath = base + QStringLiteral("_1.gif");
    }

    const QString path = result.picturePath;
    if (!result.previewPath.isEmpty()) {
        Synchronize([&] {
            if (ticket_.Current())
                PostWinMessage(chatBox_, winmsg::chatwnd::kPictureDownloadedMsg, 0, 0,
                               WinPayload::Of(std::move(result)));
        });
    }
    try {
        DbAttachSetPath(resid_, path, 1);
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("picture %1 not recorded: %2").arg(resid_, QString::fromLocal8Bit(e.what())));
    }
}
