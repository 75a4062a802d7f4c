/*
 * Sends one file in two steps: it announces the name and check values, then uploads the bytes only
 * if the service's code asks for them. Execute stores Upload's outcome in the shared record and
 * posts it on success and failure alike; the attachment is filled in only once the service has the
 * file.
 */
#include "work/workers/tcpnewsendfilethread.h"

#include "core/base/checkstr.h"
#include "core/base/log.h"
#include "core/net/transfercancel.h"
#include "work/facades/chathistory.h"
#include "work/facades/transfer.h"

#include <QFile>
#include <QFileInfo>

// For example, 2406 bytes are 75 frames or 1.5 s: (2400 * 5 + 4000) / 8000 gives 2.
std::int64_t VoiceSeconds(const QString& fileName, std::int64_t size)
{
    if (!fileName.toLower().endsWith(QStringLiteral(".amr")) || size <= 6)
        return 0;
    // (size - 6) / 32 frames of 20 ms each, rounded to whole seconds.
    return ((size - 6) * 5 + 4000) / 8000;
}

TTcpNewSendFileThread::TTcpNewSendFileThread()
{
    SetMessageNumber(winmsg::chatwnd::WM_SENDFILE_DONE);
}

void TTcpNewSendFileThread::Execute()
{
    const auto record = Record<tagSendFileParam>();
    if (record)
        record->result = Upload(*record) ? 1 : 0;
    PostResult();
}

bool TTcpNewSendFileThread::Upload(tagSendFileParam& record)
{
    // A cancel (the row's link, or its box closing) ends the announcement as well as the bytes:
    // nothing goes to the service for a file nobody will send.
    const TransferCancelScope cancelled(&cancel_);
    QFile file(record.path);
    if (!file.open(QIODevice::ReadOnly)) {
        WriteLog(QStringLiteral("file send: cannot open %1: %2").arg(record.path, file.errorString()));
        return false;
    }
    const std::int64_t size = file.size();
    const QString fileName = QFileInfo(record.path).fileName();
    const QString checkstr = StreamMd5Hex(file);
    const QString head = StreamCheckHead(file);
    const QString tail = StreamCheckTail(file);
    if (checkstr.isEmpty())
        return false;

    int code = -1;
    const auto reply = CtrlUploadfile(&code, fileName, checkstr, head, tail);
    if (!reply)
        return false;
    int status = 200;
    // Code 0 asks for the bytes, from startpos on; the relay lives only as long as this transfer.
    if (code == 0) {
        ProgressRelay relay(progress_);
        status = CtrlUploadFilePiece(reply->resid, QString::number(reply->startpos), &file, relay.Bar());
    }
    // An already held file succeeds with no bytes sent; after code 0 the upload's own status must
    // be 200, and other codes fail.
    if (!(code == kUploadAlreadyHeld || (code == 0 && status == 200)))
        return false;

    tagTcpJsonMsgattachfiles a;
    a.filename = fileName;
    a.resid = reply->resid;
    a.checkstr = checkstr;
    a.size = size;
    a.param = VoiceSeconds(fileName, size);
    a.localPath = record.path;
    record.attachment = std::move(a);
    return true;
}
