#include "app/start/localsocket.h"

#include "tests/common/testsupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <sys/stat.h>

namespace {

constexpr int kMostLine = 16;

// A listener in a folder of its own; Qt's local socket is the outside client.
class LocalSocketTest : public ::testing::Test {
protected:
    QString Path() const { return dir_.path() + "/s"; }
    // The listening socket's notifier and one for each client the listener still reads.
    qsizetype EnabledNotifiers() const
    {
        const QList<QSocketNotifier*> all = listener_.findChildren<QSocketNotifier*>();
        return std::count_if(all.begin(), all.end(), [](const QSocketNotifier* n) { return n->isEnabled(); });
    }

    QTemporaryDir dir_;
    QList<QByteArray> lines_;
    TLocalListener listener_{[this](const QByteArray& line) { lines_ << line; }, kMostLine};
};

TEST_F(LocalSocketTest, LinesArriveWholeAndInOrderHoweverTheyAreCut)
{
    ASSERT_TRUE(listener_.Listen(Path())) << listener_.Error().toStdString();
    QLocalSocket client;
    client.connectToServer(Path());
    ASSERT_TRUE(client.waitForConnected(2000));
    // The listener's notifier for this client: each part is read before the next is written.
    ASSERT_TRUE(QTest::qWaitFor([&] { return EnabledNotifiers() == 2; }, 5000));
    QSocketNotifier* reader = listener_.findChildren<QSocketNotifier*>().constLast();
    QSignalSpy reads(reader, &QSocketNotifier::activated);
    for (const QByteArray& part : {QByteArray("acti"), QByteArray("vate\nqu"), QByteArray("it\r\n\nlast")}) {
        const qsizetype readsBefore = reads.size();
        client.write(part);
        ASSERT_TRUE(client.waitForBytesWritten(2000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return reads.size() > readsBefore; }, 5000));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return lines_.size() == 3; }, 5000));
    EXPECT_EQ(lines_, (QList<QByteArray>{"activate", "quit", ""}));
    client.disconnectFromServer();
    // The listener has seen the client end once it has let go of the client's notifier; an
    // unended line taken by mistake would have come by then.
    ASSERT_TRUE(QTest::qWaitFor([&] { return EnabledNotifiers() == 1; }, 5000));
    EXPECT_EQ(lines_.size(), 3) << "a line the client did not end is not taken";
}

TEST_F(LocalSocketTest, AnOverlongLineEndsThatClientOnly)
{
    ASSERT_TRUE(listener_.Listen(Path()));
    for (const QByteArray& bytes : {QByteArray(kMostLine + 1, 'x'), QByteArray(kMostLine + 1, 'y') + '\n'}) {
        QLocalSocket flood;
        flood.connectToServer(Path());
        ASSERT_TRUE(flood.waitForConnected(2000));
        flood.write(bytes);
        flood.waitForBytesWritten(2000);
        EXPECT_TRUE(QTest::qWaitFor([&] { return flood.state() == QLocalSocket::UnconnectedState; }, 5000))
            << bytes.constData();
    }
    TLocalClient next;
    ASSERT_TRUE(next.Connect(Path(), 2000));
    ASSERT_TRUE(next.Send("quit\n", 2000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !lines_.isEmpty(); }, 5000));
    EXPECT_EQ(lines_, (QList<QByteArray>{"quit"}));
}

TEST_F(LocalSocketTest, TheSocketFileBelongsToThisUserAndGoesWithTheListener)
{
    testsupport::WriteFile(Path(), "left by a crash");
    ASSERT_TRUE(listener_.Listen(Path())) << "a file left at the path is replaced";
    struct stat st {};
    ASSERT_EQ(lstat(QFile::encodeName(Path()).constData(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    listener_.Close();
    EXPECT_FALSE(QFileInfo::exists(Path()));
    TLocalClient client;
    EXPECT_FALSE(client.Connect(Path(), 200));
}

TEST_F(LocalSocketTest, AClientFindsNoListenerWhereNoneListens)
{
    TLocalClient missing;
    EXPECT_FALSE(missing.Connect(Path(), 200));
    EXPECT_FALSE(missing.Send("activate\n", 200));
    // A socket file whose listener has gone refuses at once.
    ASSERT_TRUE(listener_.Listen(Path()));
    const QString kept = dir_.path() + "/kept";
    ASSERT_TRUE(QFile::rename(Path(), kept));
    listener_.Close();
    TLocalClient refused;
    EXPECT_FALSE(refused.Connect(kept, 200));
    EXPECT_FALSE(TLocalClient().Connect(QString(200, 'x'), 200)) << "too long for a socket address";
    EXPECT_FALSE(listener_.Listen("/" + QString(200, 'x')));
    EXPECT_FALSE(listener_.Error().isEmpty());
}

}  // namespace
