#include "work/workers/downloadpool.h"

#include "core/winmsg/workerthread.h"

#include <QThreadPool>

#include <deque>
#include <mutex>

namespace {

QThreadPool& Pool()
{
    static QThreadPool pool;
    static const bool sized = [] {
        pool.setMaxThreadCount(kDownloadPoolSize);
        return true;
    }();
    (void)sized;
    return pool;
}

// The workers wait here rather than inside the pool's jobs: QThreadPool hands a job over by
// locks of its own, which ThreadSanitizer cannot see (Qt is not instrumented), so a worker
// carried in the job would look raced. Each job takes one worker under this lock.
std::mutex g_waitingLock;
std::deque<std::shared_ptr<WorkerThread>> g_waiting;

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
        }
        next->RunHere();
    });
}
