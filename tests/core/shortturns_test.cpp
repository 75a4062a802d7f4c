// A thread that asks for short turns gets them and keeps its nice value.
#include "core/winmsg/shortturns.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <thread>

namespace shortturns {
namespace {

struct Attr {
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

// The calling thread's turn as the kernel reports it (0 where it reports none) and its nice value.
Attr Own()
{
    Attr attr{};
    ::syscall(SYS_sched_getattr, 0, &attr, sizeof attr, 0);
    return attr;
}

TEST(ShortTurns, AThreadGetsATenthOfAMillisecondAndKeepsItsNiceValue)
{
    if (Own().runtime == 0)
        GTEST_SKIP() << "this kernel reports no turn length";
    Attr before{};
    Attr after{};
    bool asked = false;
    std::thread([&] {
        // A nice value above the process's, as a user's `nice` or a background job gives.
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 7);
        before = Own();
        asked = AskForShortTurns();
        after = Own();
    }).join();
    ASSERT_TRUE(asked);
    EXPECT_GT(before.runtime, 100'000u) << "the default turn is longer";
    EXPECT_EQ(after.runtime, 100'000u);
    EXPECT_EQ(before.nice, 7);
    EXPECT_EQ(after.nice, 7);
}

}  // namespace
}  // namespace shortturns
