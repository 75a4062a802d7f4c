/*
 * Deletes a frame at once or parks it hidden for a repeating timer to delete, by comparing the
 * thread's current event loop level with the lowest level seen so far.
 */
#include "shell/mainwindow/retiredframes.h"

#include <QThread>
#include <QWidget>

#include <algorithm>

namespace {
constexpr int kReapIntervalMs = 50;
}  // namespace

TRetiredFrames::TRetiredFrames(QObject* parent) : QObject(parent), homeLevel_(LoopLevel())
{
    timer_.setInterval(kReapIntervalMs);
    connect(&timer_, &QTimer::timeout, this, &TRetiredFrames::Reap);
}

int TRetiredFrames::LoopLevel() const
{
    return QThread::currentThread()->loopLevel();
}

void TRetiredFrames::Retire(QWidget* frame)
{
    if (!frame)
        return;
    // An owner built inside a nested loop starts too high: built at level 2 and later called at
    // level 1, it takes 1 as home.
    homeLevel_ = std::min(homeLevel_, LoopLevel());
    if (LoopLevel() <= homeLevel_) {
        delete frame;
        return;
    }
    frame->hide();
    kept_.emplace_back(frame);
    timer_.start();
}

int TRetiredFrames::Kept() const
{
    return static_cast<int>(
        std::count_if(kept_.begin(), kept_.end(), [](const QPointer<QWidget>& f) { return !f.isNull(); }));
}

void TRetiredFrames::Reap()
{
    homeLevel_ = std::min(homeLevel_, LoopLevel());
    // The timer ticks inside nested loops too; it keeps repeating until a tick comes at the home
    // level.
    if (LoopLevel() > homeLevel_)
        return;
    timer_.stop();
    for (QPointer<QWidget>& frame : kept_)
        delete frame.data();
    kept_.clear();
}
