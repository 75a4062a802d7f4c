/*
 * Runs the facade templates and the server clock functions against scripted input. A FakeMethod
 * stands for one service reply; the tests pass it to the facade forms, compare what each form
 * makes of the same reply, and then read the code left in LastMethodResult. The clock tests
 * install a FixedClock, so offsets come out as exact milliseconds. LastMethodResult and
 * g_ServerTimeOffsetMs outlive a single test, so the fixtures set them before each test and reset
 * them after it.
 */
#include "core/seams/clock.h"
#include "work/facade.h"
#include "work/servertime.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct FakeItem {
    QString name;
};

// A method object with a scripted reply.
struct FakeMethod {
    bool reachable = true;
    int code = 0;
    // False models a reply that arrived but holds no element: Execute still succeeds, while code
    // and counts all read kResultNoCode and GetItem returns null.
    bool hasElement = true;
    std::vector<QString> items;
    int tcount = 0;
    int executions = 0;

    bool Execute()
    {
        ++executions;
        return reachable;
    }
    int GetReturnCode() const { return hasElement ? code : kResultNoCode; }
    int GetItemCount() const { return hasElement ? int(items.size()) : kResultNoCode; }
    int GetTotalCount() const { return hasElement ? tcount : kResultNoCode; }
    std::unique_ptr<FakeItem> GetItem(int i) const
    {
        if (!hasElement || i < 0 || i >= int(items.size()))
            return nullptr;
        return std::make_unique<FakeItem>(FakeItem{items[i]});
    }
};

class ThreadBaseFacade : public ::testing::Test {
protected:
    // No FakeMethod here is scripted with 12345, so finding it after a call proves that the facade
    // left LastMethodResult alone.
    void SetUp() override { LastMethodResult = 12345; }
    void TearDown() override { LastMethodResult = 0; }
};

TEST_F(ThreadBaseFacade, EmptyItemArrayGivesEachFormItsEmptyResult)
{
    FakeMethod m;  // code 0, no items
    auto list = facade::List(m);
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->empty());
    // The same reply reads differently here: List returns a list of size 0, ListOrNull returns
    // none. Flag goes by the code, so it is true without items.
    EXPECT_FALSE(facade::ListOrNull(m));
    EXPECT_EQ(facade::Item(m), nullptr);
    EXPECT_TRUE(facade::Text(m, [](const FakeItem& i) { return i.name; }).isEmpty());
    EXPECT_TRUE(facade::Flag(m));
    EXPECT_EQ(LastMethodResult, 0);
}

TEST_F(ThreadBaseFacade, UnreachableServerGivesFailureAndMinus404505)
{
    FakeMethod m;
    m.reachable = false;
    m.items = {"x"};
    int total = -1;
    EXPECT_FALSE(facade::Flag(m));
    EXPECT_EQ(LastMethodResult, kResultRequestFailed);
    // Wipes the code stored by Flag, so the last check proves that a later call stored it again.
    LastMethodResult = 1;
    EXPECT_FALSE(facade::List(m, &total));
    EXPECT_EQ(total, -1);
    EXPECT_EQ(facade::Item(m), nullptr);
    EXPECT_EQ(facade::Code(m), kResultRequestFailed);
    EXPECT_EQ(LastMethodResult, kResultRequestFailed);
}

TEST_F(ThreadBaseFacade, NonZeroCodeWithItemsReturnsNothing)
{
    FakeMethod m;
    m.code = -701;
    m.items = {"a", "b"};
    EXPECT_FALSE(facade::List(m));
    EXPECT_EQ(facade::Item(m), nullptr);
    EXPECT_EQ(LastMethodResult, -701);
    // A facade that returns items despite the code composes the steps itself.
    const auto r = facade::Perform(m);
    // Perform hands back the code and Items reads the items regardless of it, so together they
    // yield 2 items beside -701.
    EXPECT_EQ(r.code, -701);
    EXPECT_EQ(facade::Items(m).size(), 2u);
}

TEST_F(ThreadBaseFacade, ReplyWithoutElementIsMinus10000)
{
    FakeMethod m;
    m.hasElement = false;
    EXPECT_FALSE(facade::Flag(m));
    EXPECT_EQ(LastMethodResult, kResultNoCode);
    // The item count is kResultNoCode here, and Items has to treat that as no items.
    EXPECT_TRUE(facade::Items(m).empty());
}

TEST_F(ThreadBaseFacade, ListHandsOutEveryItemInOrderWithTotal)
{
    FakeMethod m;
    m.items = {"a", "b", "c"};
    m.tcount = 30;
    int total = 0;
    auto list = facade::ListOrNull(m, &total);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 3u);
    EXPECT_EQ((*list)[2]->name, "c");
    // The total comes from tcount, not from the 3 items in the list.
    EXPECT_EQ(total, 30);
    EXPECT_EQ(facade::Text(m, [](const FakeItem& i) { return i.name; }), "a");
}

TEST_F(ThreadBaseFacade, AcceptedCodesCountAsSuccess)
{
    FakeMethod m;
    m.code = 202;
    EXPECT_FALSE(facade::Flag(m));
    EXPECT_TRUE(facade::Flag(m, {202}));
    EXPECT_EQ(LastMethodResult, 202);
}

TEST_F(ThreadBaseFacade, ResultWriteRules)
{
    // OnFailure means a failed request, not a bad code: a reachable service answering -5 leaves
    // 12345 in place.
    struct Case {
        facade::ResultWrite write;
        bool reachable;
        int expected;
    };
    const Case cases[] = {
        {facade::ResultWrite::Always, true, -5},       {facade::ResultWrite::Always, false, kResultRequestFailed},
        {facade::ResultWrite::OnReply, true, -5},      {facade::ResultWrite::OnReply, false, 12345},
        {facade::ResultWrite::OnFailure, true, 12345}, {facade::ResultWrite::OnFailure, false, kResultRequestFailed},
        {facade::ResultWrite::Never, true, 12345},     {facade::ResultWrite::Never, false, 12345},
    };
    for (const auto& c : cases) {
        LastMethodResult = 12345;
        FakeMethod m;
        m.code = -5;
        m.reachable = c.reachable;
        facade::Perform(m, c.write);
        EXPECT_EQ(LastMethodResult, c.expected) << int(c.write) << " reachable " << c.reachable;
    }
}

class FixedClock final : public IClock {
public:
    QDateTime Now() const override { return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC); }
    std::int64_t ms = 1'700'000'000'000;
};

class ThreadBaseServerClock : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock is a fixture member registered by address, so TearDown must unregister it
        // before the fixture is destroyed.
        SetClock(&clock);
        g_ServerTimeOffsetMs = 0;
    }
    void TearDown() override
    {
        SetClock(nullptr);
        g_ServerTimeOffsetMs = 0;
    }
    FixedClock clock;
};

TEST_F(ThreadBaseServerClock, LoginSetsTheOffsetOnceMinusOneSecond)
{
    int asked = 0;
    // The server is 5000 ms behind, so the offset is 5000 - 1000 = 4000. The second call finds a
    // non-zero offset and never runs its function.
    SyncServerClockAtLogin([&] {
        ++asked;
        return clock.ms - 5000;
    });
    EXPECT_EQ(g_ServerTimeOffsetMs, 4000) << "now - T - 1000";
    SyncServerClockAtLogin([&] {
        ++asked;
        return clock.ms;
    });
    EXPECT_EQ(asked, 1) << "an offset already set is kept";
    EXPECT_EQ(ServerNowMs(), clock.ms - 4000);
}

TEST_F(ThreadBaseServerClock, FailedServerTimeLeavesZeroAndAReplyLaterSetsIt)
{
    SyncServerClockAtLogin([] { return std::int64_t{0}; });
    EXPECT_EQ(g_ServerTimeOffsetMs, 0);
    // None of these three may set the offset: the first two carry no positive time, the third has
    // a good time but a failing code.
    SyncServerClockFromReply(0, 0);
    SyncServerClockFromReply(0, -7);
    SyncServerClockFromReply(-1, clock.ms - 100);
    EXPECT_EQ(g_ServerTimeOffsetMs, 0);
    SyncServerClockFromReply(0, clock.ms + 2500);
    EXPECT_EQ(g_ServerTimeOffsetMs, -2500) << "no extra second, and it overwrites";
    SyncServerClockFromReply(0, clock.ms - 10);
    EXPECT_EQ(g_ServerTimeOffsetMs, 10);
}

}  // namespace
