/*
 * Downloads one attachment with progress and cancellation, then reports the status to the viewer,
 * whether the transfer succeeded or failed.
 */
#include "work/workers/historydownthread.h"

#include "core/base/log.h"
#include "work/facades/transfer.h"

THistoryDownThread::THistoryDownThread(QString resId, QString targetPath, WinId viewer, int serial)
    : resId_(std::move(resId)), targetPath_(std::move(targetPath)), viewer_(viewer), serial_(serial)
{}

void THistoryDownThread::Execute()
{
    ProgressRelay relay(progress_);
    const int status = CtrlDownloadResToFile(resId_, QStringLiteral("0"), targetPath_, relay.Bar(), &cancel_);
    // Tested before the status, so a cancel that comes just after the transfer has completed still
    // keeps the message from being posted.
    if (cancel_) {
        WriteLog(QStringLiteral("history download of %1 cancelled").arg(resId_));
        return;
    }
    if (status != 200)
        WriteLog(QStringLiteral("history download of %1 failed: status %2").arg(resId_).arg(status));
    PostWinMessage(viewer_, winmsg::historyview::WM_HISTORY_DOWNLOADED, status, serial_);
}
