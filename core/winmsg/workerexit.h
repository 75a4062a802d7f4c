#pragma once
#include <chrono>

// First in main, before anything uses OpenSSL: OpenSSL then registers no exit handler of its own.
// That handler deletes the key under which OpenSSL keeps each thread's state, and the pool
// threads end after it, as their static pools go (QThread::wait returns before a thread's own
// end has run), so what OpenSSL kept for them would never be freed. Its shared state is left to
// the end of the process instead, as the other static objects' memory is.
void KeepOpenSslThroughExit();

// How long the end of the program waits for its workers.
constexpr std::chrono::seconds kWorkerExitLimit{3};

// The end of the program, once its windows are gone and its event loop has returned, while the
// application object and the store still exist: cancels every transfer, lets no further worker
// start, drops the workers' calls to the main thread and waits up to `limit` for the running
// ones to end, so that none is still inside libcurl or our own code while the process takes
// down what they use (the application, static objects, OpenSSL's exit handler). True when every
// worker has ended.
bool EndWorkersForExit(std::chrono::milliseconds limit);

// Ends the process with `code` at once, for an end whose workers did not all end in time: no
// exit handler runs and no static object is destroyed, so nothing is taken down under a worker
// still running. What was written to the standard streams is flushed first.
[[noreturn]] void ExitLeavingWorkers(int code);

// Undoes EndWorkersForExit for a process that goes on (a test of the end).
void ResumeWorkersAfterExit();
