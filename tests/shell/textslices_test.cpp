#include "shell/richtext/textslices.h"
#include "tests/common/drainqueue.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr int kSlice = 10;

// Slices that note the entries they write, and may be wanted or not.
struct SliceRun {
    TTextSlices slices{kSlice, nullptr};
    QList<int> written;
    bool wanted = false;

    SliceRun()
    {
        slices.SetWanted([this] { return wanted; });
    }

    TTextSlices::Write Writer(int tag)
    {
        return [this, tag](int from, int to) {
            for (int i = from; i < to; ++i)
                written.append(tag + i);
        };
    }

    // Waits until the run is paused or done; true when it came to that.
    bool Settled()
    {
        return QTest::qWaitFor([this] { return !slices.Busy() || slices.Paused(); }) && testsupport::DrainQueued();
    }
};

QList<int> Entries(int tag, int from, int to)
{
    QList<int> out;
    for (int i = from; i < to; ++i)
        out.append(tag + i);
    return out;
}

TEST(TextSlices, WithoutAWantedTestEverySliceFollows)
{
    TTextSlices slices(kSlice, nullptr);
    QSignalSpy done(&slices, &TTextSlices::Done);
    int written = 0;
    slices.Start(3 * kSlice + 1, [&](int from, int to) { written += to - from; });
    EXPECT_EQ(written, kSlice);
    ASSERT_TRUE(done.wait());
    EXPECT_EQ(written, 3 * kSlice + 1);
    EXPECT_FALSE(slices.Busy());
    EXPECT_FALSE(slices.Paused());
}

// Unwanted entries wait, however many turns pass; Resume while they are still unwanted writes
// nothing, and once they are wanted the run goes on to its end.
TEST(TextSlices, AnUnwantedRunPausesUntilResumedWhenWanted)
{
    SliceRun run;
    QSignalSpy done(&run.slices, &TTextSlices::Done);
    run.slices.Start(4 * kSlice, run.Writer(0));
    ASSERT_TRUE(run.Settled());
    EXPECT_EQ(run.written, Entries(0, 0, kSlice)) << "the first slice, and no more";
    EXPECT_TRUE(run.slices.Busy());
    EXPECT_TRUE(run.slices.Paused());

    run.slices.Resume();
    ASSERT_TRUE(run.Settled());
    EXPECT_EQ(run.written.size(), kSlice) << "resumed while still unwanted";

    run.wanted = true;
    run.slices.Resume();
    EXPECT_EQ(run.written.size(), kSlice) << "a resume writes in a turn of its own";
    ASSERT_TRUE(done.wait());
    EXPECT_EQ(run.written, Entries(0, 0, 4 * kSlice));
    EXPECT_EQ(done.size(), 1);
}

// A resume queued for one run never writes into the next one, nor into a stopped one.
TEST(TextSlices, AResumeOfAnEarlierRunWritesNothingLater)
{
    struct Case {
        const char* name;
        bool restart;  // else stopped
    };
    for (const Case& c : {Case{"restarted", true}, Case{"stopped", false}}) {
        SCOPED_TRACE(c.name);
        SliceRun run;
        run.slices.Start(4 * kSlice, run.Writer(0));
        ASSERT_TRUE(run.Settled());
        run.wanted = true;
        run.slices.Resume();
        run.wanted = false;
        if (c.restart)
            run.slices.Start(4 * kSlice, run.Writer(1000));
        else
            run.slices.Stop();
        ASSERT_TRUE(run.Settled());
        QList<int> expected = Entries(0, 0, kSlice);
        if (c.restart) {
            expected += Entries(1000, 0, kSlice);
            EXPECT_TRUE(run.slices.Paused());
        } else {
            EXPECT_FALSE(run.slices.Busy());
        }
        EXPECT_EQ(run.written, expected);
    }
}

}  // namespace
