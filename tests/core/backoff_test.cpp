// The pauses between tries of something that keeps failing.
#include <gtest/gtest.h>

#include "core/net/backoff.h"
#include "tests/common/handclock.h"

namespace {

// First pause, second pause and ceiling, in milliseconds. From the second pause on each failure
// doubles the last one: 0, 5000, 10000, then 20000 for good.
constexpr TBackOffSteps kSteps{0, 5000, 20000};

TEST(BackOff, PausesGrowFromTheFirstToTheCeiling)
{
    struct Case {
        TBackOffSteps steps;
        // Entry i is the pause expected after failure i + 1, so the repeated last values prove
        // that the ceiling holds.
        std::vector<std::int64_t> pauses;
    } cases[] = {
        {kSteps, {0, 5000, 10000, 20000, 20000, 20000}},
        {{5000, 10000, 20000}, {5000, 10000, 20000, 20000}},
        {{40, 80, 200}, {40, 80, 160, 200, 200}},
        {{30000, 60000, 20000}, {20000, 20000}},  // the ceiling holds from the first failure
    };
    for (const Case& c : cases) {
        testsupport::HandClock clock;
        TBackOff backOff;
        for (std::size_t i = 0; i < c.pauses.size(); ++i) {
            SCOPED_TRACE(testing::Message() << c.steps.firstMs << "/" << c.steps.secondMs << " failure " << i + 1);
            EXPECT_EQ(backOff.Failed(1, c.steps), c.pauses[i]);
            EXPECT_EQ(backOff.WaitMs(), c.pauses[i]);
            EXPECT_EQ(backOff.Due(), c.pauses[i] == 0);
            // Moving the clock by exactly the pause checks the boundary: the try is due at that
            // millisecond, not one later.
            clock.Advance(c.pauses[i]);
            EXPECT_TRUE(backOff.Due());
        }
    }
    // A thousand failures in a row neither overflow nor pass the ceiling.
    EXPECT_EQ(TBackOff::PauseAfter(1000, kSteps), 20000);
}

TEST(BackOff, KindsCountApartAndResetStartsAgain)
{
    testsupport::HandClock clock;
    TBackOff backOff;
    EXPECT_FALSE(backOff.Failing());
    backOff.Failed(1, kSteps, "closed");
    backOff.Failed(1, kSteps, "closed");
    // Another trouble starts at its own first pause; the first keeps its count.
    EXPECT_EQ(backOff.Failed(2, {100, 200, 20000}, "refused"), 100);
    EXPECT_EQ(backOff.Failures(1), 2);
    EXPECT_EQ(backOff.Failures(2), 1);
    EXPECT_EQ(backOff.LastKind(), 2);
    EXPECT_EQ(backOff.Cause(), "refused");
    EXPECT_EQ(backOff.LastFailureMs(), clock.NowMs());
    // The third failure of kind 1, although kind 2 failed in between: 0, 5000, now 10000.
    EXPECT_EQ(backOff.Failed(1, kSteps, "closed"), 10000);

    backOff.Forget(2);
    EXPECT_EQ(backOff.Failures(2), 0);
    EXPECT_EQ(backOff.Failures(1), 3);
    EXPECT_FALSE(backOff.Due()) << "forgetting one kind leaves the pause that runs";

    backOff.Reset();
    EXPECT_TRUE(backOff.Due());
    EXPECT_FALSE(backOff.Failing());
    EXPECT_EQ(backOff.Cause(), "");
    // After the reset the same kind gets its first pause again, not the 20000 a fourth failure
    // would bring.
    EXPECT_EQ(backOff.Failed(1, kSteps), 0);
}

TEST(BackOff, AClockSetBackDoesNotPostponeTheNextTry)
{
    testsupport::HandClock clock;
    TBackOff backOff;
    backOff.Failed(1, kSteps);
    EXPECT_EQ(backOff.Failed(1, kSteps), 5000);
    // The clock now stands one millisecond before the failure. Counting 5000 from that failure
    // would give a wait of 5001; the try is due at once instead.
    clock.Advance(-1);
    EXPECT_TRUE(backOff.Due());
    EXPECT_EQ(backOff.WaitMs(), 0);
}

}  // namespace
