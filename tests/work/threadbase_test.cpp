/*
 * Pins down the life of an operation thread: it starts once, runs on a worker or on the caller,
 * reports to a reply window and frees itself. Small thread classes stand for the real operations,
 * with semaphores holding a run at a known point so that the checks do not depend on timing.
 * Messages are posted, so a test has to run the event loop before its TestReceiver sees them. Data
 * travels in a shared OpRecord that both the test and the thread own.
 */
#include "core/base/globals.h"
#include "tests/work/winmsgtestutil.h"
#include "work/operationrunner.h"
#include "work/threadbase.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <latch>
#include <optional>
#include <semaphore>
#include <stdexcept>

namespace {

// Delivers what has already been posted to the calling thread. It does not wait for workers, so
// the operation must have finished first.
void DrainThreads()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// EchoThread doubles the input and PostingThread adds one, so 21 becomes 42 in the first and 100
// becomes 101 in the second.
struct OpRecord {
    int input = 0;
    int output = 0;
};

// A minimal operation thread as the operation classes build them.
class EchoThread final : public TThreadBase {
public:
    EchoThread(int op, std::shared_ptr<OpRecord> rec) : op_(op), rec_(std::move(rec)) {}
    std::atomic<int> runs{0};
    // Starts with one permit, so a run passes straight through unless the test takes the permit
    // before Resume.
    std::binary_semaphore gate{1};

protected:
    void Execute() override
    {
        // Counted ahead of the gate, so a run that is being held is already included.
        ++runs;
        gate.acquire();
        if (op_ != 1)
            return;  // an operation outside the table posts nothing
        rec_->output = rec_->input * 2;
        NotifyDone();
    }

private:
    int op_;
    std::shared_ptr<OpRecord> rec_;
};

class PostingThread final : public TThreadBaseP {
public:
    std::atomic<bool> destroyed_flag{false};
    std::atomic<bool>* destroyed = nullptr;
    // Writes through a pointer to the test's own flag, which therefore has to outlive the thread.
    ~PostingThread() override
    {
        if (destroyed)
            *destroyed = true;
    }

protected:
    void Execute() override
    {
        // Without a record of this type the step is skipped, but the result is still posted.
        if (auto rec = Record<OpRecord>())
            rec->output = rec->input + 1;
        PostResult();
    }
};

class ThreadBaseTest : public ::testing::Test {
protected:
    // Some tests install a runner that lives on their stack; without this reset the global pointer
    // would outlast it.
    void TearDown() override { SetOperationRunner(nullptr); }
};

TEST_F(ThreadBaseTest, NotifyDonePostsBareDoneToTheReplyWindow)
{
    TestReceiver box;
    auto rec = std::make_shared<OpRecord>(OpRecord{21, 0});
    auto t = std::make_shared<EchoThread>(1, rec);
    EXPECT_EQ(t->MessageNumber(), 1034);
    EXPECT_EQ(t->ReplyWindow(), 0u);
    // Set before Resume, because the run may report at any moment after that.
    t->SetReplyWindow(box.Id());
    t->Resume();
    // qWaitFor keeps the event loop turning, which a posted message needs to arrive; WaitFor alone
    // would not show it in the box.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !box.seen.empty(); }, 5000));
    ASSERT_TRUE(t->WaitFor(std::chrono::seconds(5)));
    EXPECT_EQ(box.seen[0].msg, 1034);
    EXPECT_EQ(box.seen[0].wParam, 0);
    EXPECT_EQ(box.seen[0].lParam, 0);
    EXPECT_EQ(rec->output, 42);
}

TEST_F(ThreadBaseTest, UnattachedThreadStillRunsItsOperation)
{
    auto rec = std::make_shared<OpRecord>(OpRecord{5, 0});
    auto t = std::make_shared<EchoThread>(1, rec);
    t->Resume();
    ASSERT_TRUE(t->WaitFor(std::chrono::seconds(5)));
    EXPECT_EQ(rec->output, 10);
}

TEST_F(ThreadBaseTest, ResumeStartsOnlyOnce)
{
    SyncOperationRunner sync;
    SetOperationRunner(&sync);
    // Operation 7 is not the one EchoThread handles, so it counts the run and returns without
    // posting.
    auto t = std::make_shared<EchoThread>(7, std::make_shared<OpRecord>());
    EXPECT_FALSE(t->Started());
    t->Resume();
    // The first run used up the gate's only permit, so a second run on this synchronous runner
    // would block here for good.
    t->Resume();
    t->StartThread();
    EXPECT_TRUE(t->Finished()) << "the synchronous runner finishes before Resume returns";
    EXPECT_EQ(t->runs, 1);
}

TEST_F(ThreadBaseTest, SynchronousRunnerRunsOnTheCallingThreadAndStillPosts)
{
    SyncOperationRunner sync;
    SetOperationRunner(&sync);
    TestReceiver box;
    auto rec = std::make_shared<OpRecord>(OpRecord{3, 0});
    auto t = std::make_shared<EchoThread>(1, rec);
    t->SetReplyWindow(box.Id());
    t->Resume();
    EXPECT_EQ(rec->output, 6);
    EXPECT_TRUE(box.seen.empty()) << "the report is posted, even from the main thread";
    DrainThreads();
    EXPECT_EQ(box.seen.size(), 1u);
}

TEST_F(ThreadBaseTest, AbandonedThreadFinishesOnItsOwnAndFreesItself)
{
    auto rec = std::make_shared<OpRecord>(OpRecord{4, 0});
    auto t = std::make_shared<EchoThread>(1, rec);
    t->gate.acquire();  // hold the operation
    std::weak_ptr<EchoThread> watch = t;
    TestReceiver box;
    t->SetReplyWindow(box.Id());
    t->Resume();
    // Stays usable after the reset only because the run is held at the gate and the thread keeps
    // itself alive. Once the gate is released the object may go at any time, so raw is not used
    // again.
    auto* raw = t.get();
    t.reset();  // the creator gives up (a timed-out wait box)
    EXPECT_FALSE(watch.expired()) << "a running thread keeps itself alive";
    raw->gate.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return watch.expired(); }, 5000));
    EXPECT_EQ(rec->output, 8) << "the record outlived the thread for its remaining owner";
}

TEST_F(ThreadBaseTest, WaitForTimesOutWhileRunningAndTerminateIsOnlyAFlag)
{
    auto t = std::make_shared<EchoThread>(1, std::make_shared<OpRecord>());
    t->gate.acquire();
    t->Resume();
    EXPECT_FALSE(t->WaitFor(std::chrono::milliseconds(20)));
    t->Terminate();
    EXPECT_TRUE(t->Terminated());
    EXPECT_FALSE(t->Finished()) << "Terminate does not stop the thread";
    // Has to come before the WaitFor without a limit, which would otherwise wait on a run that
    // cannot end.
    t->gate.release();
    EXPECT_TRUE(t->WaitFor());
    EXPECT_TRUE(t->Finished());
}

class ThrowingThread final : public TThreadBase {
protected:
    void Execute() override { throw std::runtime_error("boom"); }
};

TEST_F(ThreadBaseTest, ExceptionEndsTheThreadWithoutEscaping)
{
    // Covers both the default runner, chosen by null, and the synchronous one, where the exception
    // would otherwise come straight out of Resume.
    for (IOperationRunner* runner : std::initializer_list<IOperationRunner*>{nullptr, new SyncOperationRunner}) {
        std::unique_ptr<IOperationRunner> owned(runner);
        SetOperationRunner(runner);
        auto t = std::make_shared<ThrowingThread>();
        t->Resume();
        EXPECT_TRUE(t->WaitFor(std::chrono::seconds(5)));
        EXPECT_TRUE(t->Finished());
        // Unset the runner before `owned` deletes it at the end of the pass.
        SetOperationRunner(nullptr);
    }
}

TEST_F(ThreadBaseTest, PostingThreadDefaultsAndOpMinusOne)
{
    TestReceiver w;
    auto t = std::make_shared<PostingThread>();
    EXPECT_EQ(t->Op(), -1);
    EXPECT_EQ(t->MessageNumber(), 1034);
    t->SetReplyWindow(w.Id());
    t->Resume();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.seen.empty(); }, 5000));
    EXPECT_EQ(w.seen[0].msg, 1034);
    EXPECT_EQ(w.seen[0].wParam, 0) << "no record: address 0";
    EXPECT_EQ(w.seen[0].lParam, -1);
}

TEST_F(ThreadBaseTest, TwoPostingThreadsAreToldApartByTheirRecords)
{
    TestReceiver w;
    std::map<qintptr, std::shared_ptr<OpRecord>> got;
    // The payload carries a share of the record, while wParam holds only its address and lParam
    // the operation number. Comparing the two proves that the message and its payload belong
    // together.
    w.onMessage = [&](WinMsgEvent& m) {
        auto rec = m.payload.Take<std::shared_ptr<OpRecord>>();
        ASSERT_TRUE(rec);
        EXPECT_EQ(m.wParam, reinterpret_cast<qintptr>(rec.get()));
        EXPECT_EQ(m.msg, 1037);
        got[m.lParam] = rec;
    };
    std::atomic<bool> firstGone{false};
    std::vector<std::shared_ptr<OpRecord>> recs;
    for (int op : {0, 1}) {
        auto rec = std::make_shared<OpRecord>(OpRecord{op * 100, 0});
        recs.push_back(rec);
        auto t = std::make_shared<PostingThread>();
        // Set before Resume, since the thread may already be gone by the time Resume returns.
        if (op == 0)
            t->destroyed = &firstGone;
        t->SetOp(op);
        t->SetMessageNumber(1037);
        t->SetRecord(rec);
        t->SetReplyWindow(w.Id());
        t->Resume();  // posting threads free themselves: the creator drops its reference now
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return got.size() == 2; }, 5000));
    EXPECT_EQ(got[0], recs[0]);
    EXPECT_EQ(got[1], recs[1]);
    EXPECT_EQ(got[1]->output, 101);
    // The message can arrive before the worker has let go of the thread, so the destructor is
    // waited for separately.
    EXPECT_TRUE(QTest::qWaitFor([&] { return firstGone.load(); }, 5000));
}

TEST_F(ThreadBaseTest, RecordOfAnotherTypeIsNotHandedOut)
{
    PostingThread t;
    t.SetRecord(std::make_shared<int>(3));
    // The stored type must match the one asked for; a mismatch gives null instead of a misread
    // int.
    EXPECT_EQ(t.Record<OpRecord>(), nullptr);
    ASSERT_NE(t.Record<int>(), nullptr);
    EXPECT_EQ(*t.Record<int>(), 3);
}

TEST_F(ThreadBaseTest, PostToAGoneWindowDropsTheShareButNotTheCreatorsRecord)
{
    auto w = std::make_unique<TestReceiver>();
    // Taken while the receiver exists and used after it is destroyed, so the result is posted to
    // an id with no window behind it.
    const WinId id = w->Id();
    w.reset();
    auto rec = std::make_shared<OpRecord>(OpRecord{1, 0});
    auto t = std::make_shared<PostingThread>();
    t->SetRecord(rec);
    t->SetReplyWindow(id);
    t->Resume();
    ASSERT_TRUE(t->WaitFor(std::chrono::seconds(5)));
    t.reset();
    // A count of 1 means that the thread and the undelivered message have both dropped their
    // shares and only `rec` is left.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rec.use_count() == 1; }, 5000));
    EXPECT_EQ(rec->output, 2);
}

// Leaves `code` as its operation's code (as a facade does) and reports once `gate` opens.
class CodeThread final : public TThreadBase {
public:
    explicit CodeThread(std::optional<int> code) : code_(code) {}
    // Both semaphores start empty: `wrote` tells the test that the code is set, and `gate` holds
    // back the report until the test allows it.
    std::binary_semaphore wrote{0};
    std::binary_semaphore gate{0};

protected:
    void Execute() override
    {
        if (code_)
            SetMethodResult(*code_);
        wrote.release();
        gate.acquire();
        NotifyDone();
    }

private:
    std::optional<int> code_;
};

TEST_F(ThreadBaseTest, ResultCodeIsTheThreadsOwnWhateverOtherThreadsWrote)
{
    auto refused = std::make_shared<CodeThread>(-903);
    EXPECT_EQ(refused->ResultCode(), kResultRequestFailed) << "nothing to read before the report";
    refused->Resume();
    // Makes the order certain: -903 is written before the other thread starts, so the other's 0 is
    // the later write to the shared result.
    refused->wrote.acquire();
    auto other = std::make_shared<CodeThread>(0);
    // Opened ahead of the start, so this run goes through without stopping.
    other->gate.release();
    other->Resume();
    ASSERT_TRUE(other->WaitFor(std::chrono::seconds(5)));
    EXPECT_EQ(LastMethodResult, 0) << "another operation ended last";
    refused->gate.release();
    ASSERT_TRUE(refused->WaitFor(std::chrono::seconds(5)));
    EXPECT_EQ(refused->ResultCode(), -903);
    EXPECT_EQ(other->ResultCode(), 0);

    // Workers are reused: a run whose operation left no code does not inherit the last one's.
    for (int i = 0; i < 3; ++i) {
        // An empty optional skips SetMethodResult, so a leftover -903 or 0 on a reused worker must
        // not decide the outcome.
        auto silent = std::make_shared<CodeThread>(std::nullopt);
        silent->gate.release();
        silent->Resume();
        ASSERT_TRUE(silent->WaitFor(std::chrono::seconds(5)));
        EXPECT_EQ(silent->ResultCode(), 0);
    }
    DrainThreads();
}

}  // namespace
