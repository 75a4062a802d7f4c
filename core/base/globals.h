#pragma once
#include <atomic>
#include <cstdint>

// Return code of the last server operation: 0 success, negative service codes,
// -404505 when the request itself failed, -10000 when the reply carried no code.
inline std::atomic<int> LastMethodResult{0};

// The same code, written and read by one thread alone: the code of the last server operation
// that ran on the calling thread, whatever other threads ran meanwhile. Each run of a worker
// thread starts at 0 (WorkerThread); a window gets its operation's code from the thread that
// ran it (WorkerThread::ResultCode).
inline thread_local int ThreadMethodResult = 0;

// Where an operation leaves its code: both of the above.
inline void SetMethodResult(int code)
{
    LastMethodResult = code;
    ThreadMethodResult = code;
}

constexpr int kResultRequestFailed = -404505;
constexpr int kResultNoCode = -10000;

// Local clock minus the service's clock, in milliseconds.
inline std::atomic<std::int64_t> g_ServerTimeOffsetMs{0};
