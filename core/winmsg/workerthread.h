#pragma once
#include "core/base/globals.h"
#include "core/net/requestorigin.h"
#include "core/winmsg/mainthreadcall.h"
#include "core/winmsg/winmsg.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

// A unit of background work with its own thread. Owned by std::shared_ptr: a started thread
// holds itself alive until Execute has returned, so a creator may drop it at any time (a wait
// box that timed out abandons it) and it finishes on its own. Threads are never killed or
// suspended; Terminate only raises a flag that Execute may look at, and that ends the transfers
// Execute makes (core/net/transfercancel.h).
class WorkerThread : public std::enable_shared_from_this<WorkerThread> {
public:
    WorkerThread() = default;
    virtual ~WorkerThread() = default;
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Runs Execute on a thread of its own: a new one, or one that an earlier worker has left
    // idle. The object must be owned by a std::shared_ptr. Once only; later calls do nothing.
    void StartThread();
    // Runs Execute on the calling thread before returning (synchronous operations in tests).
    // Once only, shared with StartThread.
    void RunHere();

    bool Started() const;
    // True once Execute has returned; everything it wrote is then visible to the caller.
    bool Finished() const;

    void Terminate() { terminated_ = true; }
    bool Terminated() const { return terminated_; }

    // The code its server operations left on this thread (ThreadMethodResult, 0 when they
    // left none), kept when the thread reports and when Execute returns. -404505 before then,
    // and for good once the waiting window gave up on the thread (Abandon).
    int ResultCode() const { return abandoned_ ? kResultRequestFailed : resultCode_.load(); }
    void Abandon() { abandoned_ = true; }

    // Waits until Execute has returned (true) or `limit` has passed (false). A thread that
    // was never started counts as ended. On the main thread the thread's Synchronize and
    // SendMessage calls are served meanwhile, so waiting cannot deadlock against them.
    bool WaitFor(std::chrono::milliseconds limit = std::chrono::milliseconds::max());

    // Waits until no worker of the process is inside Execute, or `limit` has passed; true when
    // none is. Serves no main-thread call: it is for the end of the program, whose calls are
    // dropped (SetMainThreadCallsDropped), so that no thread is still running while the process
    // takes down what the threads use.
    static bool WaitForAllEnded(std::chrono::milliseconds limit);
    // While refused, a worker handed over (StartThread, RunHere) does not run: it ends at once,
    // unrun, as one abandoned. The end of the program refuses them, so that no worker can start
    // after the wait for the running ones (a queued download) and run into the teardown.
    static void SetStartsRefused(bool refused);

protected:
    virtual void Execute() = 0;
    // Who asked for the requests Execute sends (core/net/requestorigin.h): the program itself,
    // unless a subclass runs what the user started.
    virtual RequestOrigin Origin() const { return RequestOrigin::Background; }

    // Runs `fn` on the main thread while this thread waits; on the main thread it runs at once.
    // False when it could not run (the application is gone).
    bool Synchronize(std::function<void()> fn);
    // A sent window message: delivered on the main thread while this thread waits.
    bool SendMessage(WinId to, int msg, qintptr wParam = 0, qintptr lParam = 0, WinPayload payload = {});
    // Keeps this thread's code for ResultCode; the first call counts. Called by the report.
    void KeepResultCode();

private:
    bool Claim();
    // Runs Execute unless starts are refused; lets go of `keep` before the worker stops counting
    // as running, so that a worker freed there is gone before the end of the program goes on.
    void Run(std::shared_ptr<WorkerThread> keep);
    void MarkFinished();

    mutable std::mutex m_;
    std::condition_variable cv_;
    bool started_ = false;
    bool finished_ = false;
    std::shared_ptr<MainThreadCall> pending_;
    std::atomic<bool> terminated_{false};
    std::atomic<int> resultCode_{kResultRequestFailed};
    std::atomic<bool> resultKept_{false};
    std::atomic<bool> abandoned_{false};
};
