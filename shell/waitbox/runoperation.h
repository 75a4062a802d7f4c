#pragma once
#include "shell/waitbox/showinfo.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

// What the wait box shows while an operation runs.
struct WaitBoxRun {
    QString text;
    bool progress = false;  // progress bar instead of the busy indicator; never times out
    WaitLimit limit = WaitLimit::TimesOut;
    // Runs after the box is made and before it is shown, e.g. to hand the box's progress sink
    // to the thread.
    std::function<void(TfrmShowInfo&)> prepare;
};

// The calling pattern of every window that waits for an operation thread: the thread starts at
// once behind a modal wait box (kept in `field` while it is up), which closes on the thread's
// report or its time-out. The box shows only when the report has not come within
// kWaitBoxDelayMs: a quick answer maps no window. Clicks and keys given to the program's
// windows meanwhile reach them once the operation is over (see TInputHold); a dialog opened
// meanwhile takes input at once.
// True when the thread has ended: its record and its ResultCode() may be read now. False when
// the box closed first (time-out, owner): the thread is abandoned and finishes on its own, its
// late report is dropped, the window must not read the record, and the thread's ResultCode()
// is the request-failed code for good, so the window words a network failure.
inline constexpr int kWaitBoxDelayMs = 300;
bool RunUnderWaitBox(QWidget* owner, QPointer<TfrmShowInfo>& field, const std::shared_ptr<TThreadBase>& thread,
                     const WaitBoxRun& run);
bool RunUnderWaitBox(QWidget* owner, QPointer<TfrmShowInfo>& field, const std::shared_ptr<TThreadBaseP>& thread,
                     const WaitBoxRun& run);
