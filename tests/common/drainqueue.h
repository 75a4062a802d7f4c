#pragma once
#include "core/winmsg/workerthread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <memory>

namespace testsupport {

// Returns once every call queued to `receiver`'s thread before this one has run: a marker posted
// behind them arrives only after they have. A check of what must not have happened goes after it,
// in place of a fixed pause that a loaded machine outlasts without seeing the fault.
inline bool DrainQueued(QObject* receiver = QCoreApplication::instance(), int timeoutMs = 10000)
{
    auto arrived = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(
        receiver, [arrived] { *arrived = true; }, Qt::QueuedConnection);
    return QTest::qWaitFor([&] { return *arrived; }, timeoutMs);
}

// Returns once a timer of `programMs` that the code under test started before this call has
// fired and what it posted has run: a timer of twice that interval, started now, fires after it
// (a coarse timer keeps within 5% of its interval). For a program's own short timer that must do
// nothing: the wait ends on that timer, however late a loaded machine fires it.
inline bool PassTimerOf(int programMs, int timeoutMs = 10000)
{
    bool fired = false;
    QTimer after;
    after.setSingleShot(true);
    QObject::connect(&after, &QTimer::timeout, [&fired] { fired = true; });
    after.start(2 * programMs + 1);
    return QTest::qWaitFor([&] { return fired; }, timeoutMs + 2 * programMs) && DrainQueued();
}

// Returns once no worker thread of the process is running and what they posted has run: the
// late report of a thread a window let go of has come by then. Not for a program whose message
// connection runs (its threads never end).
inline bool WorkersEnded(int timeoutMs = 30000)
{
    return QTest::qWaitFor([] { return WorkerThread::WaitForAllEnded(std::chrono::milliseconds(0)); }, timeoutMs)
        && DrainQueued();
}

}  // namespace testsupport
