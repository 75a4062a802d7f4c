// The end of the program while a worker is inside a transfer: the transfer is cancelled and the
// worker waited for, so no thread is left in libcurl while the process takes down what it uses.
#include "core/net/curltransport.h"
#include "core/net/serviceaddress.h"
#include "core/net/transfercancel.h"
#include "core/winmsg/workerexit.h"
#include "core/winmsg/workerthread.h"
#include "tests/core/http_testserver.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <chrono>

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
    void TearDown() override { SetAllTransfersCancelled(false); }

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

    auto late = std::make_shared<PostThread>(StalledPath(QStringLiteral("second")));
    late->StartThread();
    EXPECT_TRUE(late->WaitFor(10s));
    EXPECT_EQ(late->reply, QByteArray());
    EXPECT_FALSE(Arrived(QStringLiteral("second")));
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

}  // namespace
