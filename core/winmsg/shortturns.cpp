/*
 * Reads the calling thread's scheduling attributes and writes them back with a new runtime, so
 * policy and nice value carry over.
 */
#include "core/winmsg/shortturns.h"

#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>

namespace {

// The kernel's struct sched_attr (linux/sched/types.h clashes with <sched.h>).
struct SchedAttr {
    std::uint32_t size;
    std::uint32_t policy;
    std::uint64_t flags;
    std::int32_t nice;
    std::uint32_t priority;
    std::uint64_t runtime;
    std::uint64_t deadline;
    std::uint64_t period;
    std::uint32_t utilMin;
    std::uint32_t utilMax;
};

constexpr std::uint64_t kTurnNs = 100'000;

}  // namespace

bool AskForShortTurns()
{
    SchedAttr attr{};
    // Pid 0 is the calling thread; under SCHED_DEADLINE, for one, runtime is a CPU budget, so
    // other policies are left alone.
    if (::syscall(SYS_sched_getattr, 0, &attr, sizeof attr, 0) != 0 || attr.policy != SCHED_OTHER)
        return false;
    attr.size = sizeof attr;
    attr.flags = 0;
    attr.runtime = kTurnNs;
    return ::syscall(SYS_sched_setattr, 0, &attr, 0) == 0;
}
