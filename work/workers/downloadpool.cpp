#include "work/workers/downloadpool.h"

#include "core/winmsg/workerthread.h"

#include <QThreadPool>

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

}  // namespace

void StartDownload(std::shared_ptr<WorkerThread> thread)
{
    Pool().start([thread = std::move(thread)] { thread->RunHere(); });
}
