#pragma once
#include <QString>

#include <functional>

class QObject;
class QWidget;

// A service call the window waits for behind the please-wait box: the call runs on a worker
// thread while the main thread keeps painting in a local loop that takes no user input; the box
// shows only once the call has taken longer than a moment (40 ms) and closes when the call has
// returned, also when it threw (the exception is logged and the call counts as not made). Once
// the box has been up a few seconds it offers Cancel, which ends the call's transfers (they
// fail); the box still closes only when the call has returned. True when the call returned
// normally. `code`, when given, receives the code the call's server operations left on its
// worker (ThreadMethodResult: 0 when they left none, -404505 when the call threw).
bool RunBehindWait(QWidget* owner, const QString& text, const std::function<void()>& call, int* code = nullptr);

// The same for a call that changes something on the service and is not safe to repeat: its box
// offers no Cancel, since a cancelled change may still have been made; the transport's deadline
// still ends a call that hangs.
bool RunSubmitBehindWait(QWidget* owner, const QString& text, const std::function<void()>& call, int* code = nullptr);

// The same for a file transfer, with the box's progress bar: `call` runs on the worker and
// hands `bar` (an object of its own thread; null never) to the transfer, whose moves reach the
// box queued.
bool RunBehindWaitWithProgress(QWidget* owner, const QString& text, const std::function<void(QObject* bar)>& call);

// How long a call may take before its box shows (40 ms). Tests on a loaded machine set it, as
// a thread may wait longer than that for its first turn there.
void SetQuietWaitMs(int ms);
