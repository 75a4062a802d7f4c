// The list of sent messages that wait for their answer.
#include <gtest/gtest.h>

#include "core/seams/clock.h"
#include "core/winmsg/winmsgids.h"
#include "message/conn/pendingtcpmsgs.h"
#include "tests/message/connfixture.h"

namespace {

using conntest::Pump;
using conntest::RecordingWindow;

class ManualClock : public IClock {
public:
    QDateTime Now() const override { return QDateTime::fromMSecsSinceEpoch(ms); }
    std::int64_t ms = 1700000000000;
};

class PendingTcpMsgs : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetClock(&clock);
        FailPendingTcpMsgs();  // nothing left over from another test
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        FailPendingTcpMsgs();
        SetClock(nullptr);
    }

    TcpSendMsgRecord Make(RecordingWindow& w, std::int64_t key)
    {
        auto r = std::make_shared<tagNewTcpSendMsgParam>();
        r->window = w.Id();
        r->msgKey = key;
        return r;
    }

    ManualClock clock;
};

TEST_F(PendingTcpMsgs, KeysMadeInOneMillisecondStayUniqueAndAreTakenByIdentity)
{
    RecordingWindow w;
    auto a = Make(w, 500), b = Make(w, 500), c = Make(w, 501);
    AddPendingTcpMsg(a);
    AddPendingTcpMsg(b);
    AddPendingTcpMsg(c);
    AddPendingTcpMsg(a);  // already waiting: not added twice
    EXPECT_EQ(PendingTcpMsgCount(), 3);
    EXPECT_EQ(a->msgKey, 500);
    EXPECT_NE(b->msgKey, 500);
    EXPECT_NE(b->msgKey, c->msgKey);
    EXPECT_EQ(a->stamp, clock.ms);

    // The window that failed to write b takes exactly b, even if another record shares a key.
    EXPECT_TRUE(TakePendingTcpMsg(b));
    EXPECT_FALSE(TakePendingTcpMsg(b));
    EXPECT_EQ(TakePendingTcpMsg(c->msgKey), c);
    EXPECT_EQ(TakePendingTcpMsg(c->msgKey), nullptr);  // a duplicate answer finds nothing
    EXPECT_EQ(TakePendingTcpMsg(500), a);
    EXPECT_EQ(PendingTcpMsgCount(), 0);
}

TEST_F(PendingTcpMsgs, FailPostsEveryRecordNewestFirstToItsOwnWindow)
{
    FailPendingTcpMsgs();  // empty list: nothing happens
    RecordingWindow w1, w2;
    auto a = Make(w1, 1), b = Make(w2, 2), c = Make(w1, 3);
    for (auto& r : {a, b, c})
        AddPendingTcpMsg(r);
    FailPendingTcpMsgs();
    EXPECT_EQ(PendingTcpMsgCount(), 0);
    ASSERT_TRUE(Pump([&] { return w1.msgs.size() == 2 && w2.msgs.size() == 1; }));
    EXPECT_EQ(w1.msgs[0].record, c);
    EXPECT_EQ(w1.msgs[1].record, a);
    EXPECT_EQ(w2.msgs[0].record, b);
    for (auto* w : {&w1, &w2})
        for (const auto& m : w->msgs) {
            EXPECT_EQ(m.msg, winmsg::chatwnd::WM_TCPMSG_STATUS);
            EXPECT_EQ(m.wParam, reinterpret_cast<qintptr>(m.record.get()));
            EXPECT_EQ(m.status, kTcpMsgConnectionLost);
        }
}

TEST_F(PendingTcpMsgs, ExpiryAtTwoMinutesNotOneMillisecondBefore)
{
    RecordingWindow w;
    auto old = Make(w, 1);
    AddPendingTcpMsg(old);
    clock.ms += 1;
    auto young = Make(w, 2);
    AddPendingTcpMsg(young);

    clock.ms += kTcpMsgExpiryMs - 2;  // old is 119999 ms in the list
    ExpirePendingTcpMsgs();
    EXPECT_EQ(PendingTcpMsgCount(), 2);
    clock.ms += 1;
    ExpirePendingTcpMsgs();
    EXPECT_EQ(PendingTcpMsgCount(), 1);
    ASSERT_TRUE(Pump([&] { return w.msgs.size() == 1; }));
    EXPECT_EQ(w.msgs[0].record, old);
    EXPECT_EQ(w.msgs[0].status, kTcpMsgExpired);
    EXPECT_EQ(TakePendingTcpMsg(2), young);
}

TEST_F(PendingTcpMsgs, RecordOfAClosedWindowIsFreed)
{
    auto w = std::make_unique<RecordingWindow>();
    auto r = Make(*w, 9);
    std::weak_ptr<tagNewTcpSendMsgParam> watch = r;
    AddPendingTcpMsg(r);
    r.reset();
    w.reset();
    FailPendingTcpMsgs();
    EXPECT_TRUE(watch.expired());
}

}  // namespace
