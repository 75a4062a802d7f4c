#pragma once
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// How long the program may take to end once the user chose Exit: what it still waits on then (a
// call a window waits for, a prompt of the desktop's, a worker) is left.
constexpr std::chrono::milliseconds kQuitLimit{1500};

// The program's quit, for Exit and every other path to it (the close question, a language change,
// SIGTERM, a second start's "quit"). A window may be waiting in a loop of its own when the user
// quits (a wait box, a modal question, the keyring's prompt), and the code after that loop may
// wait again (for the call the box stood for). Quit() cancels every transfer, so such a call ends
// now, and leaves every event loop; should the event loop not have returned `limit` later, `end`
// ends the program there, from a thread of its own, whatever the window's thread waits on. Once
// the event loop has returned, Disarm(): the program's orderly end (the store closed) follows.
class TQuitDeadline {
public:
    explicit TQuitDeadline(std::function<void()> end);
    ~TQuitDeadline();
    TQuitDeadline(const TQuitDeadline&) = delete;
    TQuitDeadline& operator=(const TQuitDeadline&) = delete;

    void Quit(std::chrono::milliseconds limit = kQuitLimit);
    // Nothing ends the program after this; waits for the deadline's thread when it was started.
    void Disarm();

private:
    std::function<void()> end_;
    std::mutex mutex_;
    std::condition_variable disarmed_;
    bool done_ = false;
    std::thread watch_;
};
