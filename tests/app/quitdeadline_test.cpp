#include "app/start/quitdeadline.h"
#include "core/net/transfercancel.h"
#include "core/winmsg/workerexit.h"
#include "shell/waitbox/waitcall.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>

namespace {

using namespace std::chrono_literals;

// Far beyond any of these tests: a deadline that must not be what ended the loop.
constexpr auto kNeverReached = 60s;

// A transfer as a worker runs it: it goes on until it is cancelled, or gives up after a while
// so that a test of a quit that does not cancel it fails rather than hangs.
bool TransferUntilCancelled()
{
    const QDeadlineTimer givesUp(20000);
    while (!TransferCancelRequested() && !givesUp.hasExpired())
        QThread::msleep(5);
    return TransferCancelRequested();
}

// The user chooses Exit while a window waits in a state of its own: the program's event loop
// returns, the call a window waited for is cancelled, and the deadline never has to act.
TEST(QuitDeadline, ExitLeavesEveryWaitAWindowMayBeIn)
{
    std::atomic<bool> cancelled{false};
    const struct {
        const char* name;
        std::function<void()> wait;
    } states[] = {
        {"a modal question",
         [] {
             QDialog question;
             question.exec();
         }},
        {"the keyring's prompt, which holds user input back",
         [] {
             QEventLoop prompt;
             prompt.exec(QEventLoop::ExcludeUserInputEvents);
         }},
        {"a wait box for a call on a worker",
         [&] { RunBehindWait(nullptr, QStringLiteral("..."), [&] { cancelled = TransferUntilCancelled(); }); }},
    };
    for (const auto& s : states) {
        cancelled = false;
        std::atomic<bool> ended{false};
        TQuitDeadline quit([&] { ended = true; });
        bool waited = false;
        QTimer::singleShot(0, [&] {
            QTimer::singleShot(50, [&] { quit.Quit(kNeverReached); });
            s.wait();
            waited = true;
        });
        // The program's own event loop: Exit must make it return.
        QCoreApplication::exec();
        quit.Disarm();
        ResumeWorkersAfterExit();
        EXPECT_TRUE(waited) << s.name;
        EXPECT_FALSE(ended) << s.name << ": the loop returned by itself";
        if (std::string(s.name).find("call") != std::string::npos) {
            EXPECT_TRUE(cancelled) << "the call ended because Exit cancelled its transfer";
        }
    }
}

// A wait the quit cannot end (the window's thread blocked in something that does not return):
// the deadline ends the program from its own thread.
TEST(QuitDeadline, AWaitThatDoesNotReturnIsEndedByTheDeadline)
{
    std::promise<void> endedPromise;
    std::future<void> ended = endedPromise.get_future();
    TQuitDeadline quit([&] { endedPromise.set_value(); });
    QTimer::singleShot(0, [&] {
        quit.Quit(100ms);
        // Blocked: nothing on this thread runs until the deadline has acted.
        EXPECT_EQ(ended.wait_for(20s), std::future_status::ready) << "the deadline ended the program";
    });
    QCoreApplication::exec();
    quit.Disarm();
    ResumeWorkersAfterExit();
}

}  // namespace
