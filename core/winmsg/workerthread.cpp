#include "core/winmsg/workerthread.h"

#include "core/base/log.h"
#include "core/net/transfercancel.h"
#include "core/winmsg/shortturns.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

// Threads that have run a worker and wait a while for the next one. A new thread costs a new
// stack: its mapping, the page faults of its first use and, at its end, an unmapping that
// interrupts every CPU the process runs on. Some workers (one per outgoing chat message) do
// so little that this was most of their cost. Every worker still gets a thread to itself at
// once: a job is handed only to a thread that is idle, otherwise a new thread starts.
class ThreadPool {
public:
    static ThreadPool& Instance()
    {
        // Never destroyed: idle threads may still wait on it while the process exits.
        static ThreadPool* pool = new ThreadPool;
        return *pool;
    }

    // Throws std::system_error when no thread could be started.
    void Run(std::function<void()> job)
    {
        {
            std::lock_guard lk(m_);
            if (idle_ > jobs_.size()) {
                jobs_.push_back(std::move(job));
                cv_.notify_one();
                return;
            }
        }
        std::thread([this, job = std::move(job)]() mutable {
            // A window may wait for this thread's job behind its wait box: see shortturns.h.
            AskForShortTurns();
            Serve(std::move(job));
        }).detach();
    }

private:
    static constexpr std::chrono::seconds kIdleLimit{10};

    void Serve(std::function<void()> job)
    {
        for (;;) {
            job();
            job = nullptr;  // lets go of the worker before waiting for the next one
            std::unique_lock lk(m_);
            ++idle_;
            const bool got = cv_.wait_for(lk, kIdleLimit, [this] { return !jobs_.empty(); });
            --idle_;
            if (!got)
                return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
    }

    std::mutex m_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> jobs_;
    std::size_t idle_ = 0;
};

// How many workers are inside Execute, on any thread.
class RunningCount {
public:
    static RunningCount& Instance()
    {
        // Never destroyed: workers may still end while the process exits.
        static RunningCount* count = new RunningCount;
        return *count;
    }

    // False while starts are refused: the worker must not run.
    bool Enter()
    {
        std::lock_guard lk(m_);
        if (refused_)
            return false;
        ++running_;
        return true;
    }

    void Refuse(bool refused)
    {
        std::lock_guard lk(m_);
        refused_ = refused;
    }

    void Leave()
    {
        {
            std::lock_guard lk(m_);
            --running_;
        }
        cv_.notify_all();
    }

    bool WaitForNone(std::chrono::milliseconds limit)
    {
        std::unique_lock lk(m_);
        return cv_.wait_for(lk, limit, [this] { return running_ == 0; });
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    int running_ = 0;
    bool refused_ = false;
};

}  // namespace

bool WorkerThread::Claim()
{
    std::lock_guard lk(m_);
    if (started_)
        return false;
    started_ = true;
    return true;
}

void WorkerThread::StartThread()
{
    std::shared_ptr<WorkerThread> self = weak_from_this().lock();
    if (!self) {
        WriteLog(QStringLiteral("worker thread not started: it is not owned by a shared pointer"));
        return;
    }
    if (!Claim())
        return;
    try {
        ThreadPool::Instance().Run([self]() mutable {
            WorkerThread* worker = self.get();
            worker->Run(std::move(self));
        });
    } catch (const std::system_error& e) {
        WriteLog(QStringLiteral("worker thread could not start: %1").arg(QString::fromLocal8Bit(e.what())));
        MarkFinished();
    }
}

void WorkerThread::RunHere()
{
    if (Claim())
        Run(weak_from_this().lock());
}

void WorkerThread::SetStartsRefused(bool refused)
{
    RunningCount::Instance().Refuse(refused);
}

void WorkerThread::MarkFinished()
{
    std::lock_guard lk(m_);
    finished_ = true;
    cv_.notify_all();
}

void WorkerThread::Run(std::shared_ptr<WorkerThread> keep)
{
    if (!RunningCount::Instance().Enter()) {
        Abandon();
        MarkFinished();
        return;
    }
    ThreadMethodResult = 0;
    try {
        // A worker its window gave up on (a closed or timed-out wait box) ends its transfer too,
        // instead of reading on for nobody.
        const TransferCancelScope ended(&terminated_);
        const TRequestOriginScope origin(Origin());
        Execute();
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("worker thread ended by an exception: %1").arg(QString::fromLocal8Bit(e.what())));
    } catch (...) {
        WriteLog(QStringLiteral("worker thread ended by an unknown exception"));
    }
    KeepResultCode();
    MarkFinished();
    // Nothing of this worker is touched once it may be freed here.
    keep.reset();
    RunningCount::Instance().Leave();
}

void WorkerThread::KeepResultCode()
{
    if (!resultKept_.exchange(true))
        resultCode_ = ThreadMethodResult;
}

bool WorkerThread::Started() const
{
    std::lock_guard lk(m_);
    return started_;
}

bool WorkerThread::Finished() const
{
    std::lock_guard lk(m_);
    return finished_;
}

bool WorkerThread::WaitFor(std::chrono::milliseconds limit)
{
    const bool serve = IsMainThread();
    const bool unbounded = limit == std::chrono::milliseconds::max();
    const auto deadline =
        unbounded ? std::chrono::steady_clock::time_point::max() : std::chrono::steady_clock::now() + limit;
    std::unique_lock lk(m_);
    for (;;) {
        if (!started_ || finished_)
            return true;
        if (serve && pending_ && pending_->IsPending()) {
            auto call = pending_;
            lk.unlock();
            call->TryRun();
            lk.lock();
            continue;
        }
        auto ready = [&] { return finished_ || (serve && pending_ && pending_->IsPending()); };
        if (unbounded)
            cv_.wait(lk, ready);
        else if (!cv_.wait_until(lk, deadline, ready))
            return false;
    }
}

bool WorkerThread::WaitForAllEnded(std::chrono::milliseconds limit)
{
    return RunningCount::Instance().WaitForNone(limit);
}

bool WorkerThread::Synchronize(std::function<void()> fn)
{
    if (IsMainThread())
        return RunOnMainThread(std::move(fn));
    auto call = std::make_shared<MainThreadCall>(std::move(fn));
    {
        std::lock_guard lk(m_);
        pending_ = call;
        cv_.notify_all();
    }
    PostToMainThread(call);
    const bool ran = call->Wait();
    std::lock_guard lk(m_);
    if (pending_ == call)
        pending_.reset();
    return ran;
}

bool WorkerThread::SendMessage(WinId to, int msg, qintptr wParam, qintptr lParam, WinPayload payload)
{
    auto carried = std::make_shared<WinPayload>(std::move(payload));
    bool delivered = false;
    const bool ran = Synchronize([&delivered, carried, to, msg, wParam, lParam] {
        delivered = DeliverWinMessage(to, msg, wParam, lParam, std::move(*carried));
    });
    return ran && delivered;
}
