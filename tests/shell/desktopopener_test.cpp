// "Show in folder" asks the file manager on the session bus, against a private bus daemon with
// a stand-in file manager; without one it falls back to opening the folder.
#include "shell/links/desktopopener.h"
#include "tests/common/childprocess.h"
#include "tests/common/fakexdgopen.h"
#include "tests/common/testsupport.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// What a desktop's file manager offers on the bus, recording what it is asked to show.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    QStringList shown;
    QString startupId;

public slots:
    void ShowItems(const QStringList& uris, const QString& startup)
    {
        shown += uris;
        startupId = startup;
    }
    // Answers at once: a call made after another is answered after it.
    void Ping() {}
};

class FileManagerBus : public ::testing::Test {
protected:
    void SetUp() override
    {
        TESV_NEED_TOOL("dbus-daemon");
        address_ = "unix:path=" + dir_.filePath("bus");
        ASSERT_TRUE(daemon_.Start("dbus-daemon", {"--session", "--nofork", "--address=" + address_}));
        // The socket file is there a moment before the daemon listens on it: try until it answers.
        const bool connected = QTest::qWaitFor(
            [this] {
                QDBusConnection::disconnectFromBus("client");
                client_ = QDBusConnection::connectToBus(address_, "client");
                return client_.isConnected();
            },
            10000);
        ASSERT_TRUE(connected) << client_.lastError().message().toStdString();
    }
    void TearDown() override
    {
        QDBusConnection::disconnectFromBus("client");
        QDBusConnection::disconnectFromBus("filemanager");
    }
    // A file manager on its own connection, as another program would be.
    bool Register(FakeFileManager& fm)
    {
        QDBusConnection bus = QDBusConnection::connectToBus(address_, "filemanager");
        return bus.registerService("org.freedesktop.FileManager1")
            && bus.registerObject("/org/freedesktop/FileManager1", &fm, QDBusConnection::ExportAllSlots);
    }

    QTemporaryDir dir_;
    QString address_;
    testsupport::ChildProcess daemon_;
    QDBusConnection client_{QString()};
};

TEST_F(FileManagerBus, FileManagerGetsTheFileUriAndNoFallbackRuns)
{
    FakeFileManager fm;
    ASSERT_TRUE(Register(fm));
    int fallbacks = 0;
    const QString path = dir_.filePath("报告 #1.pdf");
    AskFileManagerToShow(client_, path, [&] { ++fallbacks; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return fm.shown.size() == 1; }, 10000));
    EXPECT_EQ(fm.shown.front(), QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded));
    EXPECT_EQ(QUrl(fm.shown.front()).toLocalFile(), path) << "the URI names the file exactly";
    EXPECT_TRUE(fm.startupId.isEmpty());
    // The file manager answers its calls in order, so once a later call's answer is handled, a
    // fallback run by the first answer has run too.
    QDBusPendingCallWatcher later(client_.asyncCall(QDBusMessage::createMethodCall(
        "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1", "Ping")));
    QSignalSpy answered(&later, &QDBusPendingCallWatcher::finished);
    ASSERT_TRUE(answered.wait(10000));
    EXPECT_FALSE(later.isError()) << later.error().message().toStdString();
    EXPECT_EQ(fallbacks, 0);
}

TEST_F(FileManagerBus, WithoutFileManagerTheFolderOpensInstead)
{
    int fallbacks = 0;
    AskFileManagerToShow(client_, dir_.filePath("a.txt"), [&] { ++fallbacks; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return fallbacks == 1; }, 10000));
}

TEST(FileManagerNoBus, DisconnectedBusFallsBackAtOnce)
{
    int fallbacks = 0;
    AskFileManagerToShow(QDBusConnection::connectToBus("unix:path=/nonexistent/bus", "none"), "/tmp/a.txt",
                         [&] { ++fallbacks; });
    QDBusConnection::disconnectFromBus("none");
    EXPECT_EQ(fallbacks, 1);
}

// The desktop's answer arrives after OpenUrlOrReport returned: only xdg-open's exit status
// for "no program found" tells that no program took the link. A program that took it and
// failed later (a viewer closed by force) is no failure to open.
struct OpenerAnswer {
    const char* name;
    int exitCode;
    bool failed;
};

class DesktopOpenerAnswers : public ::testing::TestWithParam<OpenerAnswer> {};

// Counts the processes of this program let go of once their end was handled (deleted later).
class ProcessEnds final : public QObject {
public:
    ProcessEnds() { QCoreApplication::instance()->installEventFilter(this); }
    int Count() const { return count_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::DeferredDelete && qobject_cast<QProcess*>(watched))
            ++count_;
        return false;
    }

private:
    int count_ = 0;
};

TEST_P(DesktopOpenerAnswers, FailureIsReportedFromTheExitStatus)
{
    testsupport::FakeXdgOpen xdgOpen(GetParam().exitCode);
    TDesktopOpener opener;
    const ProcessEnds ends;
    int failures = 0;
    const QUrl link("mailto:a%20b@example.com");
    opener.OpenUrlOrReport(link, [&] { ++failures; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !xdgOpen.Said().isEmpty(); }, 10000));
    EXPECT_EQ(xdgOpen.Said(), link.toEncoded() + '\n') << "one argument, as encoded";
    if (GetParam().failed) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return failures == 1; }, 10000));
    }
    // A second report, or a late one after a success, has come once the end of xdg-open is handled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ends.Count() == 1; }, 10000));
    EXPECT_EQ(failures, GetParam().failed ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(ExitStatus, DesktopOpenerAnswers,
                         ::testing::Values(OpenerAnswer{"opened", 0, false}, OpenerAnswer{"noProgram", 3, true},
                                           OpenerAnswer{"programFailedAfterwards", 4, false},
                                           OpenerAnswer{"badArgument", 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DesktopOpenerMissing, WithoutXdgOpenTheFailureIsReported)
{
    const QByteArray path = qgetenv("PATH");
    QTemporaryDir empty;
    qputenv("PATH", QFile::encodeName(empty.path()));
    TDesktopOpener opener;
    int failures = 0;
    opener.OpenUrlOrReport(QUrl("https://example.com/"), [&] { ++failures; });
    qputenv("PATH", path);
    EXPECT_TRUE(QTest::qWaitFor([&] { return failures == 1; }, 10000));
}

// Without a file manager on the bus the folder goes to xdg-open, and its failure is reported.
TEST(DesktopOpenerMissing, ShowInFolderWithoutAnythingToOpenItReportsTheFailure)
{
    testsupport::FakeXdgOpen xdgOpen(3);
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("报价.pdf"));
    TDesktopOpener opener;
    int failures = 0;
    opener.ShowInFolderOrReport(file, [&] { ++failures; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return failures == 1; }, 15000));
    EXPECT_EQ(xdgOpen.Said(), QUrl::fromLocalFile(folder.path()).toEncoded() + '\n');
}

}  // namespace

#include "desktopopener_test.moc"
