#include "work/workers/downloadpool.h"

#include "core/base/sharedthreadpool.h"
#include "core/winmsg/workerthread.h"

#include <QThreadPool>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

namespace {

QThreadPool& Pool()
{
    static QThreadPool pool;
    static const bool sized = [] {
        pool.setMaxThreadCount(kDownloadPoolSize);
        pool.setExpiryTimeout(kIdlePoolThreadMs);
        return true;
    }();
    (void)sized;
    return pool;
}

// The workers wait here rather than inside the pool's jobs: QThreadPool hands a job over by
// locks of its own, which ThreadSanitizer cannot see (Qt is not instrumented), so a worker
// carried in the job would look raced. Each job takes one worker under this lock, and keeps it
// listed as running until it has ended.
std::mutex g_waitingLock;
std::condition_variable g_changed;
std::deque<std::shared_ptr<WorkerThread>> g_waiting;
std::vector<std::shared_ptr<WorkerThread>> g_running;

// Between its job taking it and its own start a worker cannot be waited for; this long at most
// passes before the wait looks again.
constexpr std::chrono::milliseconds kLookAgain{10};

}  // namespace

void StartDownload(std::shared_ptr<WorkerThread> thread)
{
    {
        std::lock_guard lock(g_waitingLock);
        g_waiting.push_back(std::move(thread));
    }
    Pool().start([] {
        std::shared_ptr<WorkerThread> next;
        {
            std::lock_guard lock(g_waitingLock);
            next = std::move(g_waiting.front());
            g_waiting.pop_front();
            g_running.push_back(next);
        }
        next->RunHere();
        {
            std::lock_guard lock(g_waitingLock);
            g_running.erase(std::find(g_running.begin(), g_running.end(), next));
        }
        g_changed.notify_all();
    });
}

bool WaitForDownloads(std::chrono::milliseconds limit)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + limit;
    for (;;) {
        std::shared_ptr<WorkerThread> started;
        {
            std::unique_lock lock(g_waitingLock);
            if (g_waiting.empty() && g_running.empty())
                return true;
            const Clock::time_point now = Clock::now();
            if (now >= deadline)
                return false;
            for (const auto& t : g_running)
                if (t->Started() && !t->Finished())
                    started = t;
            if (!started) {
                g_changed.wait_until(lock, std::min(deadline, now + kLookAgain));
                continue;
            }
        }
        started->WaitFor(std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()));
    }
}
