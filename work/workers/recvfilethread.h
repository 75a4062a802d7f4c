#pragma once
#include "core/winmsg/winmsgids.h"
#include "core/winmsg/workerthread.h"
#include "work/threads/progressrelay.h"

#include <QString>

#include <atomic>

// What the chat box gets (kRecvFileDoneMsg, this record as payload, wParam the row id) when a
// received file's download has ended; the box writes the result lines and updates the row.
struct tagRecvFileResult {
    int rowId = 0;
    int status = 0;    // HTTP status; 200 saved
    QString savePath;  // where the file now is; empty when the download failed
    QString fileName;  // the attachment's file name
    QString resId;
};

// Downloads one received chat file into the path the user chose. The file appears there only
// when the whole file arrived (a failed download leaves what was there before); the saved
// path is recorded for the attachment and the chat box is told by its window id. Cancel stops
// the transfer: the thread then ends without telling anybody and writes nothing.
class TRecvFileThread final : public WorkerThread {
public:
    TRecvFileThread(QString resId, QString savePath, QString fileName, WinId chatBox, int rowId);

    // Moves the row's progress; called on this thread, so it must hand the moves on queued.
    void SetProgress(TransferProgress progress) { progress_ = std::move(progress); }
    // Any thread.
    void Cancel() { cancel_ = true; }

protected:
    void Execute() override;

private:
    const QString resId_;
    const QString savePath_;
    const QString fileName_;
    const WinId chatBox_;
    const int rowId_;
    TransferProgress progress_;
    std::atomic<bool> cancel_{false};
};
