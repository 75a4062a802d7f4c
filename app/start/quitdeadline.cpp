/*
 * Bounds how long a quit may last: a watching thread sleeps on a condition variable until either
 * the disarm flag is set or the limit passes, and only the second case runs the callback.
 */
#include "app/start/quitdeadline.h"

#include "core/base/log.h"
#include "core/net/transfercancel.h"

#include <QCoreApplication>

#include <utility>

TQuitDeadline::TQuitDeadline(std::function<void()> end) : end_(std::move(end))
{}

TQuitDeadline::~TQuitDeadline()
{
    Disarm();
}

void TQuitDeadline::Disarm()
{
    {
        // Set under the mutex, so the watching thread cannot miss the change between testing done_
        // and going to sleep.
        const std::lock_guard lock(mutex_);
        done_ = true;
    }
    disarmed_.notify_all();
    if (watch_.joinable())
        watch_.join();
}

void TQuitDeadline::Quit(std::chrono::milliseconds limit)
{
    SetAllTransfersCancelled(true);
    QCoreApplication::exit(0);
    // The first quit sets the time; a second one (Exit chosen again) changes nothing.
    if (watch_.joinable())
        return;
    // After Disarm() the condition already holds, so a thread started by a later Quit() returns
    // without calling end_.
    watch_ = std::thread([this, limit] {
        std::unique_lock lock(mutex_);
        if (disarmed_.wait_for(lock, limit, [this] { return done_; }))
            return;
        lock.unlock();
        WriteLog(QStringLiteral("quit: the program was still running %1 ms after it was told to end")
                     .arg(qint64(limit.count())));
        end_();
    });
}
