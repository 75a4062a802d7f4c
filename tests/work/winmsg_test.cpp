/*
 * Pins down the window message layer: typed payloads, queued posts, blocking sends from worker
 * threads, and the fate of a payload whose window is gone. TestReceiver records what arrives,
 * while CountedRecord's live counter, compared before and after, shows whether payloads were
 * freed. The tests run on the main thread without a standing event loop, so posted messages wait
 * until something pumps the queue, such as DrainPosted() or a qWaitFor. Sends from a worker need
 * the main thread too, which decides the order of waiting and joining in those tests.
 */
#include "core/winmsg/winmsg.h"
#include "core/winmsg/winmsgids.h"
#include "core/winmsg/workerthread.h"
#include "tests/work/winmsgtestutil.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <latch>
#include <random>
#include <thread>

namespace {

using winmsg::WM_THREADDONE;

// The first call delivers what is already posted; the second lets the event dispatcher handle
// whatever else is pending.
void DrainPosted()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

TEST(WinMsgPayload, GetAndTakeAreTypeChecked)
{
    auto p = WinPayload::Of(std::make_unique<CountedRecord>(7));
    // The payload was stored as a unique_ptr, and the type asked for must match it exactly, so a
    // shared_ptr to the same record finds nothing.
    EXPECT_EQ(p.Get<std::shared_ptr<CountedRecord>>(), nullptr);
    // Taking the wrong type yields an empty value, here 0, and leaves the payload in place for the
    // right taker.
    EXPECT_EQ(p.Take<int>(), 0);
    ASSERT_TRUE(p);
    auto rec = p.Take<std::unique_ptr<CountedRecord>>();
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->value, 7);
    EXPECT_FALSE(p);
    // The first matching Take emptied the payload, so a second one gets null.
    EXPECT_EQ(p.Take<std::unique_ptr<CountedRecord>>(), nullptr);
}

TEST(WinMsgRegistry, PostedMessageArrivesWithParametersAndPayload)
{
    TestReceiver w;
    std::unique_ptr<CountedRecord> taken;
    // Take moves the record out of the event, which lets it outlive the delivery and be checked
    // below.
    w.onMessage = [&](WinMsgEvent& m) { taken = m.payload.Take<std::unique_ptr<CountedRecord>>(); };
    ASSERT_TRUE(PostWinMessage(w.Id(), 1028, 5, -6, WinPayload::Of(std::make_unique<CountedRecord>(42))));
    EXPECT_TRUE(w.seen.empty()) << "a posted message is queued, not delivered on the spot";
    DrainPosted();
    ASSERT_EQ(w.seen.size(), 1u);
    EXPECT_EQ(w.seen[0].msg, 1028);
    EXPECT_EQ(w.seen[0].wParam, 5);
    EXPECT_EQ(w.seen[0].lParam, -6);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->value, 42);
}

TEST(WinMsgRegistry, PayloadNobodyTakesIsFreedAfterDelivery)
{
    // The counter is static and shared by the tests, so the baseline is its current value rather
    // than zero.
    const int before = CountedRecord::alive;
    {
        TestReceiver w;
        PostWinMessage(w.Id(), 1025, 0, 0, WinPayload::Of(std::make_unique<CountedRecord>()));
        DrainPosted();
        EXPECT_EQ(w.seen.size(), 1u);
    }
    EXPECT_EQ(CountedRecord::alive, before);
}

TEST(WinMsgRegistry, IdsAreNeverReusedAndGoneIdsFreeThePayload)
{
    WinId old;
    {
        TestReceiver w;
        old = w.Id();
    }
    TestReceiver fresh;
    EXPECT_NE(fresh.Id(), old);
    EXPECT_NE(fresh.Id(), 0u);

    const int before = CountedRecord::alive;
    // Three ids without a window: one destroyed, the zero id, and one far beyond the newest. The
    // payload must be gone as soon as each refused post returns.
    for (WinId target : {old, WinId{0}, fresh.Id() + 1000}) {
        EXPECT_FALSE(PostWinMessage(target, 1025, 0, 0, WinPayload::Of(std::make_unique<CountedRecord>())));
        EXPECT_EQ(CountedRecord::alive, before) << "target " << target;
    }
    DrainPosted();
    EXPECT_TRUE(fresh.seen.empty()) << "a stale id never reaches a newer window";
}

TEST(WinMsgRegistry, WindowDestroyedBeforeDeliveryFreesPayloadFromWorker)
{
    const int before = CountedRecord::alive;
    auto w = std::make_unique<TestReceiver>();
    const WinId id = w->Id();
    std::thread worker([id] {
        for (int i = 0; i < 100; ++i)
            PostWinMessage(id, 1035, i, 0, WinPayload::Of(std::make_unique<CountedRecord>(i)));
    });
    // Joining first guarantees that all 100 messages are queued before the window is destroyed.
    worker.join();
    EXPECT_EQ(CountedRecord::alive, before + 100);
    w.reset();  // the queued messages die with the window
    EXPECT_EQ(CountedRecord::alive, before);
    DrainPosted();
    // Once the window is gone its id is refused, and the refused payload is freed as well.
    EXPECT_FALSE(PostWinMessage(id, 1035, 0, 0, WinPayload::Of(std::make_unique<CountedRecord>())));
    EXPECT_EQ(CountedRecord::alive, before);
}

// The receiver's class decides what a number means.
class StartWindowLike : public TestReceiver {
public:
    StartWindowLike()
    {
        onMessage = [this](WinMsgEvent& m) {
            if (m.msg == winmsg::startwnd::WM_INSTANCE_ACTIVATE)
                ++activations;
        };
    }
    int activations = 0;
};

// Collects the value of each status record; a status message without such a record is ignored.
class ChatWindowLike : public TestReceiver {
public:
    ChatWindowLike()
    {
        onMessage = [this](WinMsgEvent& m) {
            if (m.msg == winmsg::chatwnd::WM_TCPMSG_STATUS) {
                if (auto rec = m.payload.Take<std::unique_ptr<CountedRecord>>())
                    statuses.push_back(rec->value);
            }
        };
    }
    std::vector<int> statuses;
};

TEST(WinMsgDispatch, SameNumberMeansWhatTheReceiverMakesOfIt)
{
    // These fix the premise at compile time: different windows give the same number different
    // meanings, so a number alone cannot identify a message.
    static_assert(winmsg::startwnd::WM_INSTANCE_ACTIVATE == 1025);
    static_assert(winmsg::chatwnd::WM_TCPMSG_STATUS == 1025);
    static_assert(winmsg::loginframe::WM_LOGIN_RESULT == 1025);
    static_assert(winmsg::mainwnd::WM_MAIN_MAKECARD == winmsg::voicerec::WM_VOICE_BUFFER);
    StartWindowLike start;
    ChatWindowLike chat;
    const int before = CountedRecord::alive;
    PostWinMessage(start.Id(), 1025);
    PostWinMessage(chat.Id(), 1025, 0, 0, WinPayload::Of(std::make_unique<CountedRecord>(-13)));
    // A record sent to a receiver that does not take records is still freed.
    PostWinMessage(start.Id(), 1025, 0, 0, WinPayload::Of(std::make_unique<CountedRecord>(-10)));
    DrainPosted();
    // Both posts to the start window count, with or without a record, since its handler looks only
    // at the number.
    EXPECT_EQ(start.activations, 2);
    EXPECT_EQ(chat.statuses, std::vector<int>{-13});
    EXPECT_EQ(CountedRecord::alive, before);
}

TEST(WinMsgSend, WorkerWaitsUntilTheHandlerHasRun)
{
    TestReceiver w;
    std::atomic<bool> handled{false};
    w.onMessage = [&](WinMsgEvent& m) {
        EXPECT_EQ(m.msg, winmsg::startwnd::WM_TCPMSG_KICKED);
        handled = true;
    };
    // Written by the worker after its send returns, so it tells whether the handler had run by
    // then.
    std::atomic<bool> sawHandled{false};
    std::atomic<bool> result{false};
    std::thread worker([&] {
        result = SendWinMessage(w.Id(), winmsg::startwnd::WM_TCPMSG_KICKED);
        sawHandled = handled.load();
    });
    // Waiting this way runs events, which lets the handler execute. Joining first would block the
    // main thread while the worker waits for it. The join must still precede the check of
    // sawHandled, because the worker stores that after result.
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.load(); }, 5000));
    worker.join();
    EXPECT_TRUE(sawHandled) << "SendWinMessage returned before the handler ran";
    EXPECT_EQ(w.seen.size(), 1u);
}

TEST(WinMsgSend, OnTheMainThreadItIsADirectCall)
{
    TestReceiver w;
    // Called on the main thread, the send needs no queue and no draining before the message is
    // seen.
    EXPECT_TRUE(SendWinMessage(w.Id(), winmsg::mainwnd::WM_MAIN_MAKECARD, 1));
    ASSERT_EQ(w.seen.size(), 1u) << "delivered before the call returned";
    EXPECT_EQ(w.seen[0].wParam, 1);
    EXPECT_FALSE(SendWinMessage(0, winmsg::mainwnd::WM_MAIN_MAKECARD));
}

TEST(WinMsgSend, WindowGoneWhileTheWorkerWaitsReturnsFalseAndFreesPayload)
{
    const int before = CountedRecord::alive;
    auto w = std::make_unique<TestReceiver>();
    const WinId id = w->Id();
    // -1 means the send has not returned yet; 0 and 1 are its false and true.
    std::atomic<int> result{-1};
    // Whether the send begins before or after the window is destroyed, the outcome must be the
    // same: false, and no record left alive.
    std::thread worker(
        [&] { result = SendWinMessage(id, 1027, 0, 0, WinPayload::Of(std::make_unique<CountedRecord>())) ? 1 : 0; });
    // The worker cannot finish until the main thread serves its call; destroy the window first.
    w.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.load() >= 0; }, 5000));
    worker.join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(CountedRecord::alive, before);
}

// Makes 20 blocking sends from its own thread and counts those that succeeded, while the test's
// main thread sits in WaitFor.
class SyncingThread final : public WorkerThread {
public:
    explicit SyncingThread(WinId to) : to_(to) {}
    std::atomic<int> sent{0};

protected:
    void Execute() override
    {
        for (int i = 0; i < 20; ++i)
            sent += SendMessage(to_, 1027, i) ? 1 : 0;
    }

private:
    WinId to_;
};

TEST(WinMsgSend, MainThreadWaitingForTheSenderServesItsCalls)
{
    TestReceiver w;
    auto t = std::make_shared<SyncingThread>(w.Id());
    t->StartThread();
    // No event loop runs here: only WaitFor can serve the worker's calls.
    ASSERT_TRUE(t->WaitFor(std::chrono::seconds(10)));
    EXPECT_EQ(t->sent, 20);
    EXPECT_EQ(w.seen.size(), 20u);
    DrainPosted();  // the queued copies of the calls find them already run
    // Still 20 rather than 40: a call served inside WaitFor must not run again from the queue.
    EXPECT_EQ(w.seen.size(), 20u);
}

// 8 threads post 100,000 messages to 50 window slots whose windows the main thread keeps
// destroying and re-creating: every payload is either delivered or freed, none leaks.
TEST(WinMsgStress, ManyThreadsManyWindowsNothingLeaks)
{
    constexpr int kThreads = 8;
    constexpr int kPerThread = 12500;
    constexpr int kSlots = 50;
    const int aliveBefore = CountedRecord::alive;
    // Counting creations as well shows that the full load was really posted, not just that nothing
    // leaked.
    const int madeBefore = CountedRecord::made;

    std::vector<std::unique_ptr<TestReceiver>> windows(kSlots);
    // Posters read the ids while the main thread replaces them, hence the atomics; the windows
    // themselves are touched only by the main thread.
    std::vector<std::atomic<WinId>> ids(kSlots);
    std::atomic<int> delivered{0};
    auto make = [&](int slot) {
        windows[slot] = std::make_unique<TestReceiver>();
        windows[slot]->onMessage = [&](WinMsgEvent& m) {
            if (m.payload.Take<std::unique_ptr<CountedRecord>>())
                ++delivered;
        };
        // The id is published last, when the new window already has its handler.
        ids[slot] = windows[slot]->Id();
    };
    for (int s = 0; s < kSlots; ++s)
        make(s);

    std::atomic<int> accepted{0};
    std::atomic<int> running{kThreads};
    // Eight posters plus the main thread start together, so that posting and re-creating windows
    // overlap.
    std::latch go(kThreads + 1);
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t) {
        posters.emplace_back([&, t] {
            // A fixed seed per thread repeats the choice of slots; the interleaving still varies
            // between runs.
            std::mt19937 rng(t);
            go.arrive_and_wait();
            for (int i = 0; i < kPerThread; ++i) {
                // The id may go stale between this read and the post, which is the race under
                // test.
                const WinId id = ids[rng() % kSlots];
                if (PostWinMessage(id, 1025, t, i, WinPayload::Of(std::make_unique<CountedRecord>(i))))
                    ++accepted;
            }
            --running;
        });
    }
    std::mt19937 rng(99);
    go.arrive_and_wait();
    int recreated = 0;
    while (running > 0) {
        const int slot = rng() % kSlots;
        windows[slot].reset();
        make(slot);
        ++recreated;
        // Draining only every eighth round delivers some messages and lets others die in the queue
        // with their window.
        if (recreated % 8 == 0)
            QCoreApplication::processEvents();
    }
    for (auto& p : posters)
        p.join();
    // With the posters joined nothing new can arrive, so this drain and the clearing below settle
    // the remaining payloads.
    DrainPosted();
    windows.clear();

    EXPECT_EQ(CountedRecord::made - madeBefore, kThreads * kPerThread);
    EXPECT_EQ(CountedRecord::alive, aliveBefore) << "payloads leaked";
    EXPECT_GT(recreated, 0);
    // An accepted message may still be lost with its window, so deliveries can fall short of
    // accepted posts but not exceed them.
    EXPECT_LE(delivered, accepted);
    EXPECT_GT(delivered, 0);
}

}  // namespace
