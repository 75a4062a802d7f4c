#pragma once

class WorkerThread;

// Decides where the operation threads run: on a pooled worker in the program (a thread an
// earlier operation left idle, or a new one when none is idle), at once on the calling thread
// in tests (so a window test runs its server work synchronously).
class IOperationRunner {
public:
    virtual ~IOperationRunner() = default;
    virtual void Start(WorkerThread& thread) = 0;
};

// Runs each operation on a worker of its own from the pool of idle threads (WorkerThread::StartThread).
class ThreadOperationRunner final : public IOperationRunner {
public:
    void Start(WorkerThread& thread) override;
};

// Runs each operation on the calling thread before Start returns.
class SyncOperationRunner final : public IOperationRunner {
public:
    void Start(WorkerThread& thread) override;
};

IOperationRunner& OperationRunner();
// Installs `r` (not owned) or, with nullptr, the thread runner.
void SetOperationRunner(IOperationRunner* r);
