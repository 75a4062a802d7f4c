// Starting an outside program from a process that already runs threads must leave that process
// able to lock, hand over and start threads as before. QProcess starts programs with a child
// that shares the parent's memory until exec; under ThreadSanitizer the test programs turn
// that into a plain fork (tests/common/tsanclone.cpp), and these tests are what fails there
// without it: the thread started after the program ends the process, or the locked hand-off
// below is reported as a race.
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// A second thread that waits while the programs start, so the process is multi-threaded then.
class WaitingThread {
public:
    WaitingThread()
        : thread_([this] {
              std::unique_lock lk(m_);
              cv_.wait(lk, [this] { return release_; });
          })
    {}
    ~WaitingThread()
    {
        {
            std::lock_guard lk(m_);
            release_ = true;
        }
        cv_.notify_all();
        thread_.join();
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool release_ = false;
    std::thread thread_;
};

TEST(ProgramStart, ExitCodeOutputAndFailureToStartStillReachTheParent)
{
    QProcess shell;
    {
        WaitingThread other;
        shell.start("sh", {"-c", "echo started; exit 3"});
        ASSERT_TRUE(shell.waitForFinished(60000));
    }
    EXPECT_EQ(shell.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(shell.exitCode(), 3);
    EXPECT_EQ(shell.readAllStandardOutput(), "started\n");

    QTemporaryDir empty;
    QProcess missing;
    missing.start(empty.filePath("no-such-program"));
    EXPECT_FALSE(missing.waitForStarted(60000));
    EXPECT_EQ(missing.error(), QProcess::FailedToStart);
}

TEST(ProgramStart, ThreadsAndLocksOfTheParentWorkAfterwards)
{
    {
        WaitingThread other;
        QProcess shell;
        shell.start("sh", {"-c", "exit 0"});
        ASSERT_TRUE(shell.waitForFinished(60000));
    }
    // The starting thread writes under a lock while a new thread does the same.
    std::mutex m;
    int handedOver = 0;
    {
        std::lock_guard lk(m);
        handedOver = 1;
    }
    std::thread later([&] {
        std::lock_guard lk(m);
        handedOver += 10;
    });
    {
        std::lock_guard lk(m);
        handedOver += 100;
    }
    later.join();
    EXPECT_EQ(handedOver, 111);
}

}  // namespace
