#pragma once
#include "core/winmsg/winmsgids.h"
#include "core/winmsg/workerthread.h"
#include "work/threads/progressrelay.h"

#include <QString>

#include <atomic>

// Downloads one attachment of a chat's history into the file the user chose, then posts
// WM_HISTORY_DOWNLOADED to the viewer with the HTTP status as wParam and the download's serial
// as lParam. The bytes go to a temporary file beside the target, which replaces the target only
// when the whole file came with status 200: a failed download leaves no partial file and an
// existing file as it was. A cancelled download posts nothing.
class THistoryDownThread final : public WorkerThread {
public:
    THistoryDownThread(QString resId, QString targetPath, WinId viewer, int serial);

    // Moves the progress box; called on this thread, so it must hand the moves on queued.
    void SetProgress(TransferProgress progress) { progress_ = std::move(progress); }
    // Any thread.
    void Cancel() { cancel_ = true; }

protected:
    void Execute() override;

private:
    const QString resId_;
    const QString targetPath_;
    const WinId viewer_;
    const int serial_;
    TransferProgress progress_;
    std::atomic<bool> cancel_{false};
};
