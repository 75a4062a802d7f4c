/*
 * Downloads a received file to the chosen path, records that path and posts the outcome to the
 * chat box, for failures too. Only a cancelled download ends without a message.
 */
#include "work/workers/recvfilethread.h"

#include "core/base/log.h"
#include "core/store/messagestore.h"
#include "work/facades/transfer.h"

#include <exception>

TRecvFileThread::TRecvFileThread(QString resId, QString savePath, QString fileName, WinId chatBox, int rowId)
    : resId_(std::move(resId)), savePath_(std::move(savePath)), fileName_(std::move(fileName)), chatBox_(chatBox),
      rowId_(rowId)
{}

void TRecvFileThread::Execute()
{
    ProgressRelay relay(progress_);
    const int status = CtrlDownloadResToFile(resId_, QStringLiteral("0"), savePath_, relay.Bar(), &cancel_,
                                             SavedFileAccess::UserUmask);
    // A cancel outranks the status: even if the transfer returned 200, the path is not recorded
    // and nothing is posted.
    if (cancel_) {
        WriteLog(QStringLiteral("download of %1 cancelled").arg(resId_));
        return;
    }
    // The path starts empty and is filled only on status 200, so the record of a failed download
    // names no saved file.
    tagRecvFileResult result{rowId_, status, {}, fileName_, resId_};
    if (status == 200) {
        result.savePath = savePath_;
        // The file is saved whatever the store says; the box must still hear of it.
        try {
            DbAttachSetPath(resId_, savePath_, 1);
        } catch (const std::exception& e) {
            WriteLog(
                QStringLiteral("download of %1: path not recorded: %2").arg(resId_, QString::fromLocal8Bit(e.what())));
        }
    } else {
        WriteLog(QStringLiteral("download of %1 failed: status %2").arg(resId_).arg(status));
    }
    PostWinMessage(chatBox_, winmsg::chatwnd::kRecvFileDoneMsg, rowId_, status, WinPayload::Of(std::move(result)));
}
