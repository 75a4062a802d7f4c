/*
 * Holds the process-wide clock behind an atomic pointer that starts at the system clock and falls
 * back to it on null.
 */
#include "core/seams/clock.h"

#include <atomic>

namespace {
class SystemClock final : public IClock {
public:
    QDateTime Now() const override { return QDateTime::currentDateTime(); }
    std::int64_t NowMs() const override { return QDateTime::currentMSecsSinceEpoch(); }
};

const SystemClock g_systemClock;
std::atomic<const IClock*> g_clock{&g_systemClock};
}  // namespace

const IClock& Clock()
{
    return *g_clock.load();
}

void SetClock(const IClock* c)
{
    // An installed clock must outlive every reference Clock() has handed out.
    g_clock.store(c ? c : &g_systemClock);
}
