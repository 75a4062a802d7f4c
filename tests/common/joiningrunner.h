#pragma once
#include "core/winmsg/workerthread.h"
#include "work/operationrunner.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

namespace testsupport {

// Runs each operation on a thread of its own, as the program does, and keeps hold of it, so a
// fixture can wait for every thread its window started before it takes away what they use
// (the fake transport, the store, the data folder). Installed while it exists.
class JoiningOperationRunner final : public IOperationRunner {
public:
    JoiningOperationRunner() { SetOperationRunner(this); }
    ~JoiningOperationRunner() override
    {
        WaitAll();
        SetOperationRunner(nullptr);
    }
    JoiningOperationRunner(const JoiningOperationRunner&) = delete;
    JoiningOperationRunner& operator=(const JoiningOperationRunner&) = delete;

    void Start(WorkerThread& thread) override
    {
        {
            std::lock_guard lk(m_);
            started_.push_back(thread.shared_from_this());
        }
        thread.StartThread();
    }

    // Waits for every thread started so far, serving their calls to the main thread meanwhile;
    // a thread may start others while it runs.
    void WaitAll()
    {
        for (;;) {
            std::vector<std::shared_ptr<WorkerThread>> running;
            {
                std::lock_guard lk(m_);
                running.swap(started_);
            }
            if (running.empty())
                return;
            for (const auto& thread : running)
                thread->WaitFor();
        }
    }

    // True when every thread started so far has ended.
    bool Idle()
    {
        std::lock_guard lk(m_);
        return std::all_of(started_.begin(), started_.end(), [](const auto& thread) { return thread->Finished(); });
    }

private:
    std::mutex m_;
    std::vector<std::shared_ptr<WorkerThread>> started_;
};

}  // namespace testsupport
