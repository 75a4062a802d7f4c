/*
 * Runs the card download with a callback that passes on progress and returns false once the thread
 * is terminated, then stores the rows and notifies.
 */
#include "work/threads/cardexportthread.h"

TCardExportThread::TCardExportThread(std::shared_ptr<tagCardExportParam> record, WinId replyWindow)
    : record_(std::move(record))
{
    SetReplyWindow(replyWindow);
}

void TCardExportThread::Execute()
{
    tagCardExportParam& p = *record_;
    auto rows = CtrlSyncUpdatedCards([this, &p](int done, int all) {
        if (p.progress)
            p.progress(done, all);
        return !Terminated();
    });
    // Checked again because a stop can come after the last callback; finished rows are then
    // dropped too.
    p.rows = Terminated() ? std::nullopt : std::move(rows);
    NotifyDone();
}
