// Worker threads run on threads that earlier workers left idle; each must still get a thread
// to itself at once and be let go of as soon as its Execute has returned.
#include <gtest/gtest.h>

#include <QDeadlineTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "core/winmsg/workerthread.h"

namespace {

using namespace std::chrono_literals;

// Workers that each wait until all of them have started: they finish only when every one
// runs on a thread of its own at the same time.
struct Rendezvous {
    std::mutex m;
    std::condition_variable cv;
    int arrived = 0;
    int expected = 0;

    bool Meet()
    {
        std::unique_lock lk(m);
        ++arrived;
        cv.notify_all();
        return cv.wait_for(lk, 10s, [this] { return arrived >= expected; });
    }
};

class MeetingThread final : public WorkerThread {
public:
    explicit MeetingThread(Rendezvous& r) : r_(r) {}
    std::atomic<bool> met{false};

protected:
    void Execute() override { met = r_.Meet(); }

private:
    Rendezvous& r_;
};

class ThrowingThread final : public WorkerThread {
protected:
    void Execute() override { throw std::runtime_error("worker failed"); }
};

class QuickThread final : public WorkerThread {
protected:
    void Execute() override {}
};

TEST(WorkerThreadPool, EveryWorkerRunsAtOnceAlsoOnReusedThreads)
{
    // The first round leaves its threads idle; the second needs them and more besides.
    for (int round : {6, 12}) {
        Rendezvous r;
        r.expected = round;
        std::vector<std::shared_ptr<MeetingThread>> workers;
        for (int i = 0; i < round; ++i) {
            workers.push_back(std::make_shared<MeetingThread>(r));
            workers.back()->StartThread();
        }
        for (auto& w : workers) {
            ASSERT_TRUE(w->WaitFor(20s));
            EXPECT_TRUE(w->met) << "round of " << round;
        }
    }
}

TEST(WorkerThreadPool, WorkerIsLetGoOfOnceExecuteReturnedAndAThrowEndsNoThread)
{
    for (int i = 0; i < 3; ++i) {
        auto thrower = std::make_shared<ThrowingThread>();
        thrower->StartThread();
        ASSERT_TRUE(thrower->WaitFor(10s));
        EXPECT_TRUE(thrower->Finished());
    }
    std::weak_ptr<WorkerThread> gone;
    {
        auto quick = std::make_shared<QuickThread>();
        gone = quick;
        quick->StartThread();
        ASSERT_TRUE(quick->WaitFor(10s));
    }
    // The idle thread that ran it must not keep it alive while it waits for the next worker.
    const QDeadlineTimer deadline(10000);
    while (!gone.expired() && !deadline.hasExpired())
        std::this_thread::sleep_for(1ms);
    EXPECT_TRUE(gone.expired());
}

}  // namespace
