/*
 * Builds the query addresses of stored files and runs the transfers through the HTTP transport or
 * the file downloader. A download names its start position in the address only; an upload also
 * moves the source device there before posting, so address and body begin at the same byte. Where
 * a cancel flag is taken, a local scope object is set up before the transfer and lasts until it
 * returns.
 */
#include "work/facades/transfer.h"

#include "core/base/log.h"
#include "core/net/httpdownload.h"
#include "core/net/httptransport.h"
#include "core/net/transfercancel.h"

#include <QIODevice>
#include <QUrl>

namespace {

QString Encoded(const QString& value)
{
    // Reserved characters become %XX, so "a&b" gives "a%26b"; the result is plain ASCII, which
    // fromLatin1 keeps exactly.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// "<file>?resid=..&startpos=..", then "&from=<origin>" when an origin is given.
QString TransferPath(const char* file, const QString& resid, const QString& startpos, int origin = -1)
{
    // All three values go in with one arg call. Chained calls would search text already inserted,
    // and an encoded "/" (%2F) would be taken for the marker %2.
    QString path =
        QStringLiteral("%1?resid=%2&startpos=%3").arg(QLatin1String(file), Encoded(resid), Encoded(startpos));
    // The origin is formatted in its own string and then appended, so percent sequences already in
    // the path are not read as markers.
    if (origin >= 0)
        path += QStringLiteral("&from=%1").arg(origin);
    return path;
}

QString DownloadPath(const QString& resid, const QString& startpos)
{
    return TransferPath("download.qo", resid, startpos, 2);
}

QString DocDownloadPath(const QString& resid, const QString& startpos)
{
    return TransferPath("downloaddocfile.qo", resid, startpos, 1);
}

// Puts `source` at the offset the service expects the next byte from.
bool SeekToStart(QIODevice* source, const QString& startpos)
{
    bool ok = false;
    const qint64 offset = startpos.toLongLong(&ok);
    // The null test comes first because the later ones use the device. A failed conversion yields
    // 0, which only ok tells from a real start at 0. For a file of 100 bytes, offsets 0 to 100
    // pass; 100 leaves nothing to send.
    if (!source || !ok || offset < 0 || offset > source->size() || !source->seek(offset)) {
        WriteLog(QStringLiteral("upload: start position %1 is not inside the file").arg(startpos));
        return false;
    }
    return true;
}

int Upload(const QString& path, const QString& startpos, QIODevice* source, QObject* progressBar)
{
    if (!SeekToStart(source, startpos))
        return 0;
    return HttpTransport().HttpPostStream(path, source, QString(), progressBar);
}

}  // namespace

int CtrlDownloadResToStream(const QString& resid, const QString& startpos, QIODevice* target)
{
    return HttpTransport().HttpGetToStream(DownloadPath(resid, startpos), target);
}

int CtrlDownloadResToStreamWithProgress(const QString& resid, const QString& startpos, QIODevice* target,
                                        QObject* progressBar)
{
    return HttpTransport().HttpGetToStreamWithProgress(DownloadPath(resid, startpos), target, QString(), progressBar);
}

int CtrlDownloadResWithProgress(taglistattachdownparam* record, TransferCallback callback)
{
    if (!record)
        return 0;
    const TransferCancelScope scope(record->cancel);
    return HttpTransport().HttpGetWithCallback(DownloadPath(record->resid, QString::number(record->startpos)), record,
                                               std::move(callback));
}

int CtrlDownloadDocFile(const QString& resid, const QString& startpos, QIODevice* target, QObject* progressBar)
{
    return HttpTransport().HttpGetToStreamWithProgress(DocDownloadPath(resid, startpos), target, QString(),
                                                       progressBar);
}

int CtrlDownloadResToFile(const QString& resid, const QString& startpos, const QString& targetFile,
                          QObject* progressBar, const std::atomic<bool>* cancel, SavedFileAccess access)
{
    const TransferCancelScope scope(cancel);
    return HttpDownloadToFile(DownloadPath(resid, startpos), targetFile, QString(), progressBar, access);
}

int CtrlUploadResPiece(const QString& resid, const QString& startpos, QIODevice* source, int origin,
                       QObject* progressBar, const std::atomic<bool>* cancel)
{
    const TransferCancelScope scope(cancel);
    // The same startpos goes into the address and into the seek; different values would put the
    // bytes at the wrong place.
    return Upload(TransferPath("upload.qo", resid, startpos, origin), startpos, source, progressBar);
}

int CtrlUploadFilePiece(const QString& resid, const QString& startpos, QIODevice* source, QObject* progressBar,
                        const std::atomic<bool>* cancel)
{
    const TransferCancelScope scope(cancel);
    return Upload(TransferPath("uploadfile.qo", resid, startpos), startpos, source, progressBar);
}

int CtrlUploadDocFilePiece(const QString& resid, const QString& startpos, QIODevice* source, QObject* progressBar)
{
    return Upload(TransferPath("uploaddocfile.qo", resid, startpos), startpos, source, progressBar);
}
