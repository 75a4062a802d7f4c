#pragma once

class WorkerThread;

// Decides where the operation threads run: each on a thread of its own in the program, at
// once on the calling thread in tests (so a window test runs its server work synchronously).
class IOperationRunner {
public:
    virtual ~IOperationRunner() = default;
    virtual void Start(WorkerThread& thread) = 0;
};

// Runs each operation on a new thread.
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
