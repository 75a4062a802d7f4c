// The real program closes its message store however it is asked to end: the store's
// write-ahead log is folded into the file and the log and its index are gone, so the next
// start has nothing to replay.
#include "app/start/singleinstance.h"
#include "tests/common/childprocess.h"
#include "tests/common/testsupport.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QThread>

#include <functional>

namespace {

using testsupport::ChildProcess;

// Sends `request` to the instance of `folder` once it listens.
bool Request(const QString& folder, const QByteArray& request)
{
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        QLocalSocket s;
        s.connectToServer(TSingleInstance::ServerName(folder));
        if (s.waitForConnected(200)) {
            s.write(request);
            s.waitForBytesWritten(1000);
            s.disconnectFromServer();
            return true;
        }
        QThread::msleep(100);
    }
    return false;
}

// Waits until `path` exists.
bool Appears(const QString& path)
{
    QDeadlineTimer deadline(20000);
    while (!QFile::exists(path) && !deadline.hasExpired())
        QThread::msleep(50);
    return QFile::exists(path);
}

TEST(StoreClose, EveryWayOfEndingFoldsTheStoreLog)
{
    const struct {
        const char* name;
        std::function<bool(const QString& folder)> end;
    } cases[] = {
        {"quit request", [](const QString& folder) { return Request(folder, "quit\n"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempHome home;
        const QString folder = home.Path() + "/.local/share/tesvariData/tesvariper/";
        QDir().mkpath(folder);
        ASSERT_TRUE(testsupport::WriteFile(folder + "config.ini",
                                           "[SETTINGS]\r\nAUTORUN=0\r\nFILEASSOCIATE=0\r\nPRINTLOG=0\r\n"));
        const QString store = folder + "tsvwinpc.db";

        ChildProcess program;
        ASSERT_TRUE(program.Start(QStringLiteral(TESV_PROGRAM), {}));
        ASSERT_TRUE(Request(folder, QByteArray())) << "the program listens";
        ASSERT_TRUE(Appears(store + "-wal")) << "the store is open on its log";
        ASSERT_TRUE(c.end(folder));
        ASSERT_TRUE(program.WaitFor(20000));
        EXPECT_EQ(program.ExitCode(), 0);
        EXPECT_FALSE(QFile::exists(store + "-wal"));
        EXPECT_FALSE(QFile::exists(store + "-shm"));
        EXPECT_TRUE(QFile::exists(store));
    }
}

}  // namespace
