#include "app/start/localsocket.h"
#include "app/start/singleinstance.h"

#include "tests/common/childprocess.h"
#include "tests/common/testsupport.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QThread>

namespace {

// scripts/run as a newcomer starts it (without building): a stand-in on free ports, the
// program in temporary homes, the demo account named; quitting the program ends the stand-in
// and removes the homes.
TEST(RunScript, StartsTheProgramAgainstAStandinAndCleansUp)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("out.txt");
    qputenv("TESV_NO_BUILD", "1");
    // The program of this test's own build, so a sanitizer build runs its own program.
    qputenv("TESV_BUILD_DIR", testsupport::BinaryPath({}).toLocal8Bit());
    const QByteArray oldPlatform = qgetenv("QT_QPA_PLATFORM");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    testsupport::ChildProcess run;
    ASSERT_TRUE(run.Start(testsupport::SourcePath("scripts/run"), {}, {}, out, out));
    qunsetenv("TESV_NO_BUILD");
    qunsetenv("TESV_BUILD_DIR");
    qputenv("QT_QPA_PLATFORM", oldPlatform);

    QString folder;
    int port = 0;
    QDeadlineTimer deadline(120000);  // a loaded machine starts Python and the program slowly
    while (!deadline.hasExpired() && folder.isEmpty()) {
        const QString text = QString::fromUtf8(testsupport::ReadFile(out));
        // Both accounts are named, with their passwords.
        const auto m =
            QRegularExpression(R"(127\.0\.0\.1:(\d+)/qo/ - log in [^\n]*\n +demo@example\.com / demo123 [^\n]*\n)"
                               R"( +zhangsan@example\.com / demo123 [^\n]*\n.*: (/\S+/)\n)")
                .match(text);
        if (m.hasMatch()) {
            port = m.captured(1).toInt();
            folder = m.captured(2);
        }
        QThread::msleep(100);
    }
    ASSERT_FALSE(folder.isEmpty()) << testsupport::ReadFile(out).constData();
    EXPECT_TRUE(folder.startsWith(QDir::tempPath()));

    // The program comes up as the instance of that data folder, and reads its settings there.
    bool reached = false;
    while (!deadline.hasExpired() && !reached) {
        QLocalSocket s;
        s.connectToServer(LocalSocketPath(TSingleInstance::ServerName(folder)));
        reached = s.waitForConnected(200);
        if (!reached)
            QThread::msleep(100);
    }
    ASSERT_TRUE(reached);
    EXPECT_TRUE(testsupport::ReadFile(folder + "config.ini").contains(QByteArray::number(port)));
    QTcpSocket http;
    http.connectToHost(QStringLiteral("127.0.0.1"), static_cast<quint16>(port));
    EXPECT_TRUE(http.waitForConnected(2000));
    http.abort();

    QLocalSocket quit;
    quit.connectToServer(LocalSocketPath(TSingleInstance::ServerName(folder)));
    ASSERT_TRUE(quit.waitForConnected(2000));
    quit.write("quit\n");
    quit.waitForBytesWritten(1000);
    quit.disconnectFromServer();

    ASSERT_TRUE(run.WaitFor(30000)) << testsupport::ReadFile(out).constData();
    EXPECT_EQ(run.ExitCode(), 0);
    EXPECT_FALSE(QDir(folder).exists());
    http.connectToHost(QStringLiteral("127.0.0.1"), static_cast<quint16>(port));
    EXPECT_FALSE(http.waitForConnected(1000)) << "the stand-in ended with the program";
}

}  // namespace
