// The call behind the wait box and the window's thread that waits for it run with short turns,
// so that on a busy machine each wake-up of the hand-off gets the CPU at once.
#include "shell/waitbox/waitcall.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>

namespace waitcallturns {
namespace {

// The calling thread's turn in nanoseconds as the kernel reports it; 0 where it reports none.
std::uint64_t OwnTurnNs()
{
    struct {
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
    } attr{};
    ::syscall(SYS_sched_getattr, 0, &attr, sizeof attr, 0);
    return attr.runtime;
}

TEST(WaitCallTurns, TheCallAndTheWaitingThreadRunWithShortTurns)
{
    if (OwnTurnNs() == 0)
        GTEST_SKIP() << "this kernel reports no turn length";
    QWidget owner;
    std::uint64_t callTurn = 0;
    ASSERT_TRUE(RunBehindWait(&owner, QStringLiteral("..."), [&callTurn] { callTurn = OwnTurnNs(); }));
    EXPECT_EQ(callTurn, 100'000u);
    EXPECT_EQ(OwnTurnNs(), 100'000u);
}

}  // namespace
}  // namespace waitcallturns
