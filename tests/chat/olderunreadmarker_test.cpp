#include "chat/conversations/olderunreadmarker.h"
#include "core/store/conversationopening.h"
#include "core/store/conversationstore.h"
#include "core/store/localdb.h"
#include "core/store/messagestore.h"
#include "core/winmsg/workerthread.h"
#include "tests/core/storefixture.h"

#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

constexpr int kRead = 10;
// Three slices' worth beyond the box's page.
constexpr int kUnread = 2 * TOlderUnreadMarker::kRowsPerSlice + 300;
constexpr int kPage = 20;

class OlderUnreadMarkerTest : public LocalStoreFixture {
protected:
    void SetUp() override
    {
        LocalStoreFixture::SetUp();
        tagEnumChatPersonParam item;
        item.senduserid = QStringLiteral("p1");
        ASSERT_EQ(DbMsgListSave(item, 1), 1);
        std::lock_guard lock(g_StoreLock);
        TStoreTransaction together(LocalDb());
        for (int sn = 1; sn <= kRead + kUnread; ++sn)
            ASSERT_EQ(DbMsgAdd(QStringLiteral("p1"), Message(sn), sn > kRead ? 1 : 0), 1);
        together.Commit();
    }
    static tagEnumChatParam Message(int sn)
    {
        tagEnumChatParam m;
        m.id = sn;
        m.chatid = QStringLiteral("m%1").arg(sn);
        m.chatdate = 1000LL * sn;
        m.remark = QStringLiteral("text %1").arg(sn);
        return m;
    }
    static TOlderUnread Open()
    {
        return DbOpenConversation(QStringLiteral("p1"), false, false, 10, kPage, 0).olderUnread;
    }
    int Unread() const
    {
        return Shell(QStringLiteral("select count(*) from tbmessagedetail where fsStatus=1")).toInt();
    }
};

// The store is busy elsewhere (a push being stored, a long write) while the older unread wait to
// be marked: the window goes on drawing and taking input instead of waiting with the marking.
TEST_F(OlderUnreadMarkerTest, TheEventLoopTurnsWhileTheMarkingWaitsForTheStore)
{
    const TOlderUnread rows = Open();
    ASSERT_FALSE(rows.conversationId.isEmpty());
    std::atomic<bool> held{false};
    std::atomic<bool> turned{false};
    std::thread holder([&] {
        std::lock_guard lock(g_StoreLock);
        held = true;
        // Until the event loop has turned, or long enough to tell a loop stuck on the store.
        for (int i = 0; i < 500 && !turned; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        held = false;
    });
    while (!held)
        std::this_thread::yield();

    TOlderUnreadMarker marker;
    marker.Add(QStringLiteral("p1"), rows);
    // A timer due after the marking's start, as a repaint or a key press would be.
    bool turnedWhileHeld = false;
    QTimer probe;
    probe.setSingleShot(true);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        turnedWhileHeld = held;
        turned = true;
    });
    probe.start(5);
    EXPECT_TRUE(QTest::qWaitFor([&] { return turned.load(); }, 20000));
    holder.join();
    EXPECT_TRUE(turnedWhileHeld) << "the event loop waited for the store";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !marker.Busy(); }, 20000));
    EXPECT_EQ(Unread(), 0);
}

// Every unread row the opening left is marked, in slices, one conversation after another; a
// push stored after the opening stays unread; the pending bound is known until the last slice
// has reported.
TEST_F(OlderUnreadMarkerTest, EveryOlderUnreadIsMarkedAndAPushMeanwhileStaysUnread)
{
    const TOlderUnread rows = Open();
    ASSERT_EQ(Unread(), kUnread - kPage);
    TOlderUnreadMarker marker;
    marker.Add(QStringLiteral("p1"), rows);
    EXPECT_TRUE(marker.Busy());
    EXPECT_EQ(marker.PendingUpTo(QStringLiteral("p1")), rows.upTo);
    EXPECT_EQ(marker.PendingUpTo(QStringLiteral("p2")), 0);
    ASSERT_EQ(DbMsgAdd(QStringLiteral("p1"), Message(kRead + kUnread + 1), 1), 1);

    ASSERT_TRUE(QTest::qWaitFor([&] { return !marker.Busy(); }, 20000));
    EXPECT_EQ(marker.PendingUpTo(QStringLiteral("p1")), 0);
    EXPECT_EQ(Unread(), 1) << "the push after the opening";
    EXPECT_EQ(Shell(QStringLiteral("select fsChatsn from tbmessagedetail where fsStatus=1")),
              QString::number(kRead + kUnread + 1));
}

// The conversation list goes (logout, quit) while a slice runs: the slice ends on its own, its
// report reaches nobody, and the rows it did not reach stay unread for the next opening, whose
// marker finishes them.
TEST_F(OlderUnreadMarkerTest, AMarkerGoneMidwayLeavesTheRestToTheNextOpening)
{
    auto marker = std::make_unique<TOlderUnreadMarker>();
    marker->Add(QStringLiteral("p1"), Open());
    marker.reset();
    ASSERT_TRUE(WorkerThread::WaitForAllEnded(std::chrono::seconds(20)));
    QCoreApplication::processEvents();
    EXPECT_GT(Unread(), 0) << "one slice at most, not all three";

    TOlderUnreadMarker next;
    next.Add(QStringLiteral("p1"), Open());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !next.Busy(); }, 20000));
    EXPECT_EQ(Unread(), 0);
    EXPECT_EQ(Shell(QStringLiteral("select count(*) from tbmessagedetail")), QString::number(kRead + kUnread));
}

}  // namespace
