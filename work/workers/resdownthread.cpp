/*
 * Streams an attachment through a QSaveFile while progress and outcome go to the pane as window
 * messages. The transfer's callback stores the counters and posts only if posted_ was clear;
 * TakeMoved clears it when the pane reads them. Execute ends with the done message unless the
 * download was cancelled.
 */
#include "work/workers/resdownthread.h"

#include "core/base/log.h"
#include "core/base/savefile.h"
#include "work/facades/transfer.h"

#include <QSaveFile>

TResDownThread::TResDownThread(QString resid, QString targetPath, WinId pane, int serial)
    : resid_(std::move(resid)), targetPath_(std::move(targetPath)), pane_(pane), serial_(serial)
{}

TResDownThread::Moved TResDownThread::TakeMoved()
{
    // Cleared before reading, so a move that lands meanwhile posts again.
    posted_ = false;
    return {done_.load(), total_.load()};
}

void TResDownThread::OnMoved(const taglistattachdownparam& record)
{
    done_ = record.received;
    total_ = record.total;
    // For example, 512 of 2048 bytes gives width 25. A total of 0 gives width 0, which posts once
    // because lastWidth_ starts at -1.
    const qint64 width = record.total > 0 ? record.received * kBarWidth / record.total : 0;
    if (width == lastWidth_)
        return;
    lastWidth_ = width;
    if (!posted_.exchange(true))
        PostWinMessage(pane_, winmsg::resourcepane::kResDownProgressMsg, serial_);
}

void TResDownThread::Execute()
{
    QSaveFile file(targetPath_);
    int status = 0;
    if (OpenSaveFile(file, SavedFileAccess::UserUmask)) {
        taglistattachdownparam record;
        record.resid = resid_;
        record.stream = &file;
        record.cancel = &cancel_;
        status = CtrlDownloadResWithProgress(&record, [this](taglistattachdownparam* r) { OnMoved(*r); });
        // A failed commit turns 200 into 0, so the pane is not told of a file that was never put
        // in place.
        if (status == 200 && !cancel_ && !CommitSaveFile(file))
            status = 0;
    }
    if (status != 200)
        file.cancelWriting();
    if (cancel_) {
        WriteLog(QStringLiteral("download of %1 cancelled").arg(resid_));
        return;
    }
    if (status != 200)
        WriteLog(QStringLiteral("download of %1 failed: status %2").arg(resid_).arg(status));
    PostWinMessage(pane_, winmsg::resourcepane::kResDownDoneMsg, serial_, status);
}
