#pragma once
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

// True on the thread of the application object (the thread of every window).
bool IsMainThread();

// One call that a worker hands to the main thread and waits for. Whoever claims it first runs
// it: the main thread's event loop, or a main-thread wait for that very worker, so that waiting
// for a thread never deadlocks against the thread's own call.
class MainThreadCall {
public:
    explicit MainThreadCall(std::function<void()> fn);

    // Main thread: runs the call when nobody has claimed it yet. True when it ran here.
    bool TryRun();
    // Gives the call up when it has not run (its event was discarded).
    void Drop();
    // True until the call has run or was dropped.
    bool IsPending() const;
    // Worker: waits until the call has run (true) or was dropped (false).
    bool Wait();

private:
    enum class State { Pending, Running, Done, Dropped };
    std::function<void()> fn_;
    mutable std::mutex m_;
    std::condition_variable cv_;
    State state_ = State::Pending;
};

// Queues `call` for the main thread's event loop. When there is no application, or calls are
// dropped, the call is dropped at once.
void PostToMainThread(const std::shared_ptr<MainThreadCall>& call);

// The end of the program, once its event loop has returned: every call queued for the main
// thread, and every one posted from now on, is dropped unrun, so that a worker waiting for one
// goes on to its end instead of waiting for a loop that will not run again. False queues them
// again (a process that goes on).
void SetMainThreadCallsDropped(bool dropped);

// Runs `fn` on the main thread and waits for it; on the main thread itself runs it at once.
// False when it could not run (no application, or the application ended first).
bool RunOnMainThread(std::function<void()> fn);
