#pragma once
#include "core/net/transferrecord.h"
#include "core/winmsg/winmsgids.h"
#include "core/winmsg/workerthread.h"

#include <QString>

#include <atomic>

// The group resource pane's messages from its attachment downloads; wParam the download's
// serial.
namespace winmsg::resourcepane {
inline constexpr int kResDownProgressMsg = WM_USER + 30;  // 1054: the bytes moved (read from the thread)
inline constexpr int kResDownDoneMsg = WM_USER + 31;      // 1055: the download ended, lParam its status
}  // namespace winmsg::resourcepane

// Downloads one attachment of a group resource into the file the user chose. The bytes go to
// a temporary file beside the target, which replaces the target only when the whole file came
// with status 200: a failed or cancelled download leaves no partial file and never harms a file
// that was there. The pane hears by its window id, with the download's serial as wParam:
// kResDownProgressMsg while bytes move (at most one waiting at a time, and only when the drawn
// width of the bar changes), then kResDownDoneMsg with the status. A cancelled download posts
// nothing more.
class TResDownThread final : public WorkerThread {
public:
    // The width of the pane's progress bar: a move is posted only when done x width / total
    // changes.
    static constexpr int kBarWidth = 100;

    struct Moved {
        qint64 done = 0;
        qint64 total = 0;
    };

    TResDownThread(QString resid, QString targetPath, WinId pane, int serial);

    // Any thread. The transport gives up within one tick, even when no byte moves.
    void Cancel() { cancel_ = true; }

    // Main thread, on kResDownProgressMsg: the latest counters. The next move posts again.
    Moved TakeMoved();

protected:
    void Execute() override;

private:
    void OnMoved(const taglistattachdownparam& record);

    const QString resid_;
    const QString targetPath_;
    const WinId pane_;
    const int serial_;
    std::atomic<bool> cancel_{false};
    std::atomic<qint64> done_{0};
    std::atomic<qint64> total_{0};
    std::atomic<bool> posted_{false};
    qint64 lastWidth_ = -1;  // this thread only
};
