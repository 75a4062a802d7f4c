/*
 * Sets three process-wide switches that make workers end, waits for them, and offers a hard exit
 * or a reversal afterwards.
 */
#include "core/winmsg/workerexit.h"

#include "core/base/log.h"
#include "core/net/transfercancel.h"
#include "core/winmsg/mainthreadcall.h"
#include "core/winmsg/workerthread.h"

#include <openssl/crypto.h>

#include <cstdio>
#include <cstdlib>

void KeepOpenSslThroughExit()
{
    OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
}

bool EndWorkersForExit(std::chrono::milliseconds limit)
{
    SetAllTransfersCancelled(true);
    WorkerThread::SetStartsRefused(true);
    // Must precede the wait: a worker blocked on a queued call gets false and can end.
    SetMainThreadCallsDropped(true);
    return WorkerThread::WaitForAllEnded(limit);
}

void ExitLeavingWorkers(int code)
{
    WriteLog(QStringLiteral("the program ends while a worker is still running"));
    // _Exit may skip flushing, which would lose buffered output.
    std::fflush(nullptr);
    std::_Exit(code);
}

void ResumeWorkersAfterExit()
{
    SetMainThreadCallsDropped(false);
    WorkerThread::SetStartsRefused(false);
    SetAllTransfersCancelled(false);
}
