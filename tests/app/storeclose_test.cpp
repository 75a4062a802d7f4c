// The real program closes its message store however it is asked to end: the store's
// write-ahead log is folded into the file and the log and its index are gone, so the next
// start has nothing to replay.
#include "tests/app/programhome.h"
#include "tests/common/childprocess.h"
#include "tests/common/testsupport.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <csignal>
#include <functional>

#include <sys/types.h>

namespace {

using namespace programtest;
using testsupport::ChildProcess;

// Waits until `path` exists.
bool Appears(const QString& path)
{
    QDeadlineTimer deadline(20000);
    while (!QFile::exists(path) && !deadline.hasExpired())
        QThread::msleep(50);
    return QFile::exists(path);
}

bool Signal(const QString& folder, int number)
{
    const qint64 pid = InstancePid(folder);
    return pid > 0 && ::kill(pid_t(pid), number) == 0;
}

TEST(StoreClose, EveryWayOfEndingFoldsTheStoreLog)
{
    const struct {
        const char* name;
        std::function<bool(const QString& folder)> end;
    } cases[] = {
        {"quit request", [](const QString& folder) { return Reach(folder, "quit\n"); }},
        {"SIGTERM", [](const QString& folder) { return Signal(folder, SIGTERM); }},
        {"SIGINT", [](const QString& folder) { return Signal(folder, SIGINT); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramHome home;
        home.WriteSettings();
        const QString store = home.DataFolder() + "tsvwinpc.db";

        ChildProcess program;
        ASSERT_TRUE(program.Start(testsupport::BinaryPath(QStringLiteral(TESV_PROGRAM)), {}));
        ASSERT_TRUE(Reach(home.DataFolder())) << "the program listens";
        ASSERT_TRUE(Appears(store + "-wal")) << "the store is open on its log";
        ASSERT_TRUE(c.end(home.DataFolder()));
        ASSERT_TRUE(program.WaitFor(20000));
        EXPECT_EQ(program.ExitCode(), 0);
        EXPECT_FALSE(QFile::exists(store + "-wal"));
        EXPECT_FALSE(QFile::exists(store + "-shm"));
        EXPECT_TRUE(QFile::exists(store));
    }
}

}  // namespace
