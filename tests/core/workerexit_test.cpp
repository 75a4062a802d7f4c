// The end of the program while workers run: transfers are cancelled, calls to the main thread
// dropped, later workers never start and the running ones are waited for, so no thread is left
// in libcurl or our code while the process takes down what it uses; one that outlasts the wait
// is left to the end of the process, which then takes nothing down.
#include "core/net/curlapi.h"
#include "core/net/curltransport.h"
#include "core/net/serviceaddress.h"
#include "core/net/transfercancel.h"
#include "core/winmsg/workerexit.h"
#include "core/winmsg/workerthread.h"
#include "tests/common/childprocess.h"
#include "tests/common/testsupport.h"
#include "tests/core/http_testserver.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <semaphore>
#include <thread>

namespace {

using namespace std::chrono_literals;

class PostThread final : public WorkerThread {
public:
    explicit PostThread(QString path) : path_(std::move(path)) {}
    QByteArray reply = "not asked";

protected:
    void Execute() override { reply = CurlHttpTransport().HttpPostText(path_, QStringLiteral("{}")); }

private:
    QString path_;
};

class WorkerExit : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server_.Running());
        SetServerUrl(server_.Base());
    }
    void TearDown() override { ResumeWorkersAfterExit(); }

    // A request the server records as soon as it arrives and answers only after a minute.
    QString StalledPath(const QString& name) const
    {
        return QStringLiteral("s?stall=60000&body=late&saverequest=") + dir_.filePath(name);
    }
    bool Arrived(const QString& name) const { return QFile::exists(dir_.filePath(name)); }

    HttpTestServer server_;
    QTemporaryDir dir_;
};

TEST_F(WorkerExit, ATransferInFlightIsCancelledAndLaterOnesNeverConnect)
{
    auto inFlight = std::make_shared<PostThread>(StalledPath(QStringLiteral("first")));
    inFlight->StartThread();
    QDeadlineTimer arrival(20s);
    while (!Arrived(QStringLiteral("first")) && !arrival.hasExpired())
        QThread::msleep(10);
    ASSERT_TRUE(Arrived(QStringLiteral("first")));

    // Well under the server's stall and the transport's 30 s inactivity limit.
    EXPECT_TRUE(EndWorkersForExit(10s));
    EXPECT_TRUE(inFlight->Finished());
    EXPECT_EQ(inFlight->reply, QByteArray());

    // Handed over after the end began (a download queued behind others): it does not run.
    auto late = std::make_shared<PostThread>(StalledPath(QStringLiteral("second")));
    late->StartThread();
    EXPECT_TRUE(late->WaitFor(10s));
    EXPECT_EQ(late->reply, QByteArray("not asked"));
    EXPECT_EQ(late->ResultCode(), kResultRequestFailed);
    auto here = std::make_shared<PostThread>(StalledPath(QStringLiteral("third")));
    here->RunHere();
    EXPECT_EQ(here->reply, QByteArray("not asked"));
    EXPECT_FALSE(Arrived(QStringLiteral("second")));
    EXPECT_FALSE(Arrived(QStringLiteral("third")));
}

// A worker that must wait for the main thread when the end begins (a thumbnail handed over, a
// sent message) is let go at once: its call is dropped, queued or posted later.
TEST_F(WorkerExit, AWorkersCallToTheMainThreadIsDroppedAtTheEnd)
{
    class Asking final : public WorkerThread {
    public:
        std::atomic<bool> asking{false};
        bool ran = true;
        bool later = true;

    protected:
        void Execute() override
        {
            asking = true;
            ran = Synchronize([] {});
            later = Synchronize([] {});
        }
    };
    auto worker = std::make_shared<Asking>();
    worker->StartThread();
    QDeadlineTimer asked(20s);
    while (!worker->asking && !asked.hasExpired())
        QThread::msleep(1);
    EXPECT_TRUE(EndWorkersForExit(10s)) << "no event loop serves the call";
    EXPECT_FALSE(worker->ran);
    EXPECT_FALSE(worker->later);
}

// A worker whose waiting window gave up (a wait box closed by Cancel or its time-out) ends its
// transfer at once, instead of reading a crawling answer on for nobody.
TEST_F(WorkerExit, AGivenUpWorkersTransferEnds)
{
    const QString path = QStringLiteral("t?trickle=1000&body=%1&saverequest=%2")
                             .arg(QString(600, 'x'), dir_.filePath(QStringLiteral("trickle")));
    auto worker = std::make_shared<PostThread>(path);
    worker->StartThread();
    QDeadlineTimer arrival(20s);
    while (!Arrived(QStringLiteral("trickle")) && !arrival.hasExpired())
        QThread::msleep(10);
    ASSERT_TRUE(Arrived(QStringLiteral("trickle")));

    worker->Terminate();
    EXPECT_TRUE(worker->WaitFor(20s)) << "the answer would take ten minutes";
    EXPECT_EQ(worker->reply, QByteArray());
}

// Set while the worker of the case below is inside its work.
std::atomic<bool> g_stuckInside{false};

// A worker nothing can cut short (a long computation): it ends only long after the end's wait.
class StuckThread final : public WorkerThread {
protected:
    void Execute() override
    {
        g_stuckInside = true;
        // pause on purpose: a computation nothing can cut short, longer than the end waits
        std::this_thread::sleep_for(kWorkerExitLimit * 10);
        g_stuckInside = false;
    }
};

// Run as a child by the case below: leaves a worker running when the tests end.
TEST(WorkerExitChild, DISABLED_LeavesAWorkerRunning)
{
    // Exit handlers run as static objects are destroyed: none may run beside the worker.
    std::atexit([] {
        if (g_stuckInside)
            std::fputs("exit handlers ran beside a running worker\n", stdout);
    });
    std::make_shared<StuckThread>()->StartThread();
    QDeadlineTimer inside(20s);
    while (!g_stuckInside && !inside.hasExpired())
        QThread::msleep(1);
    ASSERT_TRUE(g_stuckInside);
}

// Runs the one case `test` of this program as a child and returns all it wrote, checking that it
// passed and ended well.
QByteArray ChildOutput(const char* test)
{
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("child.log"));
    testsupport::ChildProcess child;
    const bool started = child.Start(
        QCoreApplication::applicationFilePath(),
        {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=") + QLatin1String(test)},
        {}, log, log);
    EXPECT_TRUE(started) << test;
    EXPECT_TRUE(started && child.WaitFor(120000)) << test;
    const QByteArray output = testsupport::ReadFile(log);
    EXPECT_EQ(child.ExitCode(), 0) << output.constData();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.constData();
    return output;
}

// The end of a test program, as the program's own end: a worker still running after the wait is
// left to the end of the process, and nothing is taken down under it meanwhile.
TEST(WorkerExitAtEnd, AWorkerStillRunningIsLeftToTheEndOfTheProcess)
{
    const QByteArray output = ChildOutput("WorkerExitChild.DISABLED_LeavesAWorkerRunning");
    EXPECT_FALSE(output.contains("exit handlers ran beside a running worker")) << output.constData();
    EXPECT_TRUE(output.contains("a worker was still running when the tests ended")) << output.constData();
}

// Released as the pool job of the case below has run, and as its thread has run the end of each
// thread-local value.
std::binary_semaphore g_poolJobDone{0};
std::binary_semaphore g_poolThreadGone{0};
pthread_key_t g_poolThreadEnd;

// Run as a child by the case below: a pool thread starts libcurl, as the first download does,
// and so OpenSSL keeps a state for it; it ends after main, as the program's pools do.
TEST(OpenSslAtExitChild, DISABLED_APoolThreadUsesOpenSsl)
{
    // Registered before the pool and OpenSSL's first use, so it runs after both have gone: it
    // holds the exit, and the leak check after it, until the thread has wholly ended.
    std::atexit([] { (void)g_poolThreadGone.try_acquire_for(60s); });
    static QThreadPool pool;
    // Its thread waits in the pool until the pool goes.
    pool.setExpiryTimeout(-1);
    pool.start([] {
        ASSERT_NE(Curl(), nullptr);
        // Made after OpenSSL's own key, so its end runs after OpenSSL's.
        pthread_key_create(&g_poolThreadEnd, [](void*) { g_poolThreadGone.release(); });
        pthread_setspecific(g_poolThreadEnd, &g_poolThreadEnd);
        g_poolJobDone.release();
    });
    ASSERT_TRUE(g_poolJobDone.try_acquire_for(60s));
}

// What OpenSSL keeps for a thread that ends after main is freed: the sanitizer build's leak
// check at the child's end finds nothing.
TEST(OpenSslAtExit, AThreadEndingAfterMainLeavesNothingOfOpenSsl)
{
    const QByteArray output = ChildOutput("OpenSslAtExitChild.DISABLED_APoolThreadUsesOpenSsl");
    EXPECT_FALSE(output.contains("LeakSanitizer")) << output.constData();
}

}  // namespace
