/*
 * Counts failures by kind but keeps a single deadline, set by the latest failure of whatever kind.
 * Failed() turns the count into a pause and a deadline, which Due() and WaitMs() compare with the
 * clock. WaitMsLocked() expects its caller to hold the mutex, which cannot be locked twice.
 */
#include "core/net/backoff.h"

#include "core/seams/clock.h"

#include <algorithm>

std::int64_t TBackOff::PauseAfter(int n, const TBackOffSteps& steps)
{
    if (n <= 1)
        return std::min(steps.firstMs, steps.mostMs);
    std::int64_t pause = steps.secondMs;
    // With secondMs 10, mostMs 60 and n 5 the pause goes 10, 20, 40, 80 and is cut to 60. Stopping
    // at the limit also keeps a large n from doubling without end.
    for (int i = 2; i < n && pause < steps.mostMs; ++i)
        pause *= 2;
    return std::min(pause, steps.mostMs);
}

std::int64_t TBackOff::Failed(int kind, const TBackOffSteps& steps, const QString& cause)
{
    std::lock_guard lock(m_);
    const int n = ++failures_[kind];
    pauseMs_ = PauseAfter(n, steps);
    lastFailureMs_ = Clock().NowMs();
    notBeforeMs_ = lastFailureMs_ + pauseMs_;
    lastKind_ = kind;
    cause_ = cause;
    return pauseMs_;
}

void TBackOff::Reset()
{
    std::lock_guard lock(m_);
    failures_.clear();
    notBeforeMs_ = 0;
    pauseMs_ = 0;
    lastKind_ = 0;
    lastFailureMs_ = 0;
    cause_.clear();
}

void TBackOff::Forget(int kind)
{
    std::lock_guard lock(m_);
    failures_.erase(kind);
    if (failures_.empty()) {
        lastKind_ = 0;
        cause_.clear();
    }
}

std::int64_t TBackOff::WaitMsLocked() const
{
    const std::int64_t now = Clock().NowMs();
    // After a failure at 1000 with pause 500, a clock now at 900 lies before 1500 - 500, so it was
    // set back and the wait is dropped.
    if (now >= notBeforeMs_ || now < notBeforeMs_ - pauseMs_)
        return 0;
    return notBeforeMs_ - now;
}

bool TBackOff::Due() const
{
    std::lock_guard lock(m_);
    return WaitMsLocked() == 0;
}

std::int64_t TBackOff::WaitMs() const
{
    std::lock_guard lock(m_);
    return WaitMsLocked();
}

std::int64_t TBackOff::LastPauseMs() const
{
    std::lock_guard lock(m_);
    return pauseMs_;
}

int TBackOff::Failures(int kind) const
{
    std::lock_guard lock(m_);
    const auto it = failures_.find(kind);
    return it == failures_.end() ? 0 : it->second;
}

int TBackOff::LastKind() const
{
    std::lock_guard lock(m_);
    return lastKind_;
}

QString TBackOff::Cause() const
{
    std::lock_guard lock(m_);
    return cause_;
}

bool TBackOff::Failing() const
{
    std::lock_guard lock(m_);
    return !failures_.empty();
}

std::int64_t TBackOff::LastFailureMs() const
{
    std::lock_guard lock(m_);
    return lastFailureMs_;
}
