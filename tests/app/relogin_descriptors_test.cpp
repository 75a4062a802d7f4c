// Forced log-offs and logins again, in-process against the stand-in: what the ended session
// opened (connections to the service, its message connection) is closed by the time the login
// window asks again, so the program's descriptors do not grow with each new login.
#include "tests/app/loggedinprogram.h"

#include "chat/conversations/conversationmodel.h"
#include "chat/conversations/fmmessage.h"
#include "shell/areas/arearegistry.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace {

// An open descriptor: what it points at, and for a TCP socket the peer's port.
struct Descriptor {
    QString text;
    int peerPort = 0;
};

class ReloginDescriptors : public LoggedInProgram {
protected:
    static std::vector<Descriptor> OpenDescriptors()
    {
        QHash<QString, int> peerPorts;
        for (const char* table : {"/proc/self/net/tcp", "/proc/self/net/tcp6"}) {
            QFile file(QString::fromLatin1(table));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            // "sl local_address rem_address st ... inode": addresses as hex "address:port".
            for (const QByteArray& line : file.readAll().split('\n')) {
                const QList<QByteArray> f = line.simplified().split(' ');
                if (f.size() > 9)
                    peerPorts.insert(QString::fromLatin1(f[9]), f[2].split(':').value(1).toInt(nullptr, 16));
            }
        }
        std::vector<Descriptor> open;
        const QDir fds(QStringLiteral("/proc/self/fd"));
        for (const QString& fd : fds.entryList(QDir::NoDotAndDotDot | QDir::System | QDir::Files)) {
            const QString target = QFile::symLinkTarget(fds.filePath(fd));
            const int port = target.contains(QLatin1String("socket:"))
                ? peerPorts.value(target.section('[', 1).section(']', 0, 0))
                : 0;
            open.push_back(
                {fd + QLatin1Char(' ') + target + (port ? QStringLiteral(" to port %1").arg(port) : QString()), port});
        }
        return open;
    }
    int ConnectionsToTheService() const
    {
        int count = 0;
        for (const Descriptor& d : OpenDescriptors())
            count += d.peerPort == standin_.HttpPort() || d.peerPort == standin_.TcpPort();
        return count;
    }
    static std::string Listed(const std::vector<Descriptor>& open)
    {
        std::string text;
        for (const Descriptor& d : open)
            text += d.text.toStdString() + '\n';
        return text;
    }

    // The messages area shown, messages from new senders pushed so that their pictures and
    // names are fetched by several download threads at once, and everything loaded.
    void UseTheSession(int session)
    {
        QTest::mouseClick(Start().AreaImage(area::kMessages), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Main().isVisible(); }, 5000));
        QStringList senders;
        for (int i = 0; i < kSendersASession; ++i) {
            const QString sender = QString::number(30000 + session * 100 + i);
            senders << sender;
            ASSERT_GT(Push(kPushPerson,
                           {{"sender", sender},
                            {"text", QStringLiteral("hello")},
                            {"cardid", "C" + sender},
                            {"name", QStringLiteral("Sender ") + sender},
                            {"chatobj", 1}}),
                      0);
        }
        // Every sender listed, and the pictures and names their rows asked for fetched.
        auto* conversations = dynamic_cast<TfmMessage*>(Main().AreaFrame(area::kMessages));
        ASSERT_NE(conversations, nullptr);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return std::all_of(senders.begin(), senders.end(),
                                   [&](const QString& sender) { return conversations->Model()->FindRow(sender) >= 0; });
            },
            20000));
        ASSERT_TRUE(Settled());
    }

    // The service logs the account off. While the login window that follows is up, the
    // program's descriptors are noted once no connection to the service is left (or after a
    // time-out); then the window is answered with the password again.
    void ForcedLogOffAndLogIn(int messageLogins)
    {
        driver_.AnswerWith<TfrmLogin>([this](TfrmLogin& d) {
            // Checked below, with the list: a connection still open here fails the test.
            std::ignore = QTest::qWaitFor([&] { return ConnectionsToTheService() == 0; }, 5000);
            loggedOut_.push_back({OpenDescriptors(), ThreadsAlive()});
            demoprogram::LogInAsDemoIn(d);
        });
        standin_.TcpControl({{"op", "kick"}, {"user", kDemoUser}});
        ASSERT_TRUE(WaitForEvents(QStringLiteral("login1"), messageLogins)) << "logged in again";
        ASSERT_TRUE(QTest::qWaitFor([&] { return driver_.Pending() == 0 && Start().LoggedIn(); }, 20000));
    }

    static constexpr int kPushPerson = 21001;
    static constexpr int kSendersASession = 8;
    // A thread that runs an event loop wakes it through an eventfd of its own, and how many
    // threads are alive at a login window (pooled workers wait a while for the next job) depends
    // on timing: eventfds may grow as far as the threads did, other descriptors not at all.
    struct Snapshot {
        std::vector<Descriptor> open;
        int threads = 0;
        int EventFds() const
        {
            return int(std::count_if(open.begin(), open.end(),
                                     [](const Descriptor& d) { return d.text.endsWith(QLatin1String("[eventfd]")); }));
        }
        int Others() const { return int(open.size()) - EventFds(); }
    };
    static int ThreadsAlive()
    {
        return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
    }

    std::vector<Snapshot> loggedOut_;
};

TEST_F(ReloginDescriptors, AForcedLogOffClosesTheSessionsConnectionsAndLoginsAddNoDescriptors)
{
    ASSERT_NO_FATAL_FAILURE(LogIn());
    for (int login = 2; login <= 5; ++login) {
        ASSERT_NO_FATAL_FAILURE(UseTheSession(login));
        ASSERT_NO_FATAL_FAILURE(ForcedLogOffAndLogIn(login));
    }
    ASSERT_EQ(loggedOut_.size(), 4u);
    for (const Snapshot& snapshot : loggedOut_)
        for (const Descriptor& d : snapshot.open)
            EXPECT_TRUE(d.peerPort != standin_.HttpPort() && d.peerPort != standin_.TcpPort())
                << "left open at the login window: " << d.text.toStdString();
    // The first session opened what every session shares (the store, the picture cache).
    const Snapshot& first = loggedOut_.front();
    const Snapshot& fourth = loggedOut_.back();
    const std::string listed = "at the first log-off, " + std::to_string(first.threads) + " threads:\n"
        + Listed(first.open) + "at the fourth, " + std::to_string(fourth.threads) + " threads:\n" + Listed(fourth.open);
    EXPECT_LE(fourth.Others(), first.Others()) << listed;
    EXPECT_LE(fourth.EventFds() - first.EventFds(), std::max(0, fourth.threads - first.threads)) << listed;
    EXPECT_TRUE(driver_.Unexpected().isEmpty()) << driver_.Unexpected().join(',').toStdString();
}

}  // namespace
