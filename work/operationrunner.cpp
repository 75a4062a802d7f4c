/*
 * Keeps the process-wide choice of operation runner in an atomic pointer, so reading and swapping
 * it need no lock.
 */
#include "work/operationrunner.h"

#include "core/winmsg/workerthread.h"

#include <atomic>

namespace {
ThreadOperationRunner g_threads;
std::atomic<IOperationRunner*> g_runner{&g_threads};
}  // namespace

void ThreadOperationRunner::Start(WorkerThread& thread)
{
    thread.StartThread();
}

void SyncOperationRunner::Start(WorkerThread& thread)
{
    thread.RunHere();
}

IOperationRunner& OperationRunner()
{
    return *g_runner.load();
}

void SetOperationRunner(IOperationRunner* r)
{
    // Only the pointer is kept, so r must outlive its installation.
    g_runner.store(r ? r : &g_threads);
}
