#include "core/winmsg/workerexit.h"

#include "core/net/transfercancel.h"
#include "core/winmsg/workerthread.h"

bool EndWorkersForExit(std::chrono::milliseconds limit)
{
    SetAllTransfersCancelled(true);
    return WorkerThread::WaitForAllEnded(limit);
}
