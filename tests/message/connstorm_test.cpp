// A service that sends what the client will not take, or breaks every connection, makes no
// storm of logins: a push too long is read past, stored as a row saying so and acknowledged,
// and failures again and again wait longer each time, up to a few logins a minute.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "core/data/tdmother_store.h"
#include "core/data/userinfo.h"
#include "core/text/restext.h"
#include "message/chatjson.h"
#include "message/conn/tdmothertcp.h"
#include "message/pushes/recvstore.h"
#include "message/tcpframe.h"
#include "tests/common/drainqueue.h"
#include "tests/common/handclock.h"
#include "tests/common/storeshell.h"
#include "tests/message/connfixture.h"

namespace connstorm {

using conntest::MsgStandin;
using conntest::Pump;
using conntest::RecordingWindow;

constexpr const char* kUser = "10001";
constexpr int kTooLargeText = 5225;

// The most memory the process held at once since the last ResetPeakMemory, in KiB.
qint64 PeakMemoryKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

bool ResetPeakMemory()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

class ConnStorm : public ::testing::Test {
protected:
    void SetUp() override
    {
        TESV_NEED_TOOL("python3");
        FailPendingTcpMsgs();
        tagLoginParam user;
        user.userid = kUser;
        g_UserInfo.Set(user);
    }
    void TearDown() override
    {
        ctl.reset();
        // The connection's threads read the store and the clock: both outlive them.
        EXPECT_TRUE(testsupport::WorkersEnded());
        db.reset();
        FailPendingTcpMsgs();
        QCoreApplication::processEvents();
        g_UserInfo.Clear();
    }

    // The stand-in, and the connection control storing into a store of its own.
    void Start()
    {
        ASSERT_TRUE(data.isValid());
        db = std::make_unique<TdmOtherStore>(data.path() + QStringLiteral("/"));
        ASSERT_TRUE(db->OpenLocalDb());
        server = std::make_unique<MsgStandin>();
        ASSERT_TRUE(server->Started());
        auto config = std::make_shared<tagConfigParam>();
        config->msghost = "msg://127.0.0.1";
        config->msgport = server->standin.TcpPort();
        options.config = [config] { return config; };
        ctl = std::make_unique<TdmOtherTcp>(options);
        ctl->State()->SetRecvStore(std::make_shared<TTcpRecvStore>(TPushServiceLookups{}));
        ctl->State()->SetAuthCodeSource([srv = server.get(), n = std::make_shared<std::atomic<int>>(0)] {
            const QString code = QStringLiteral("CODE-%1").arg(++*n);
            srv->Control({{"op", "authcode"}, {"code", code}});
            return std::optional<TcpAuthCode>(TcpAuthCode{code, 1234});
        });
    }

    int Logins() const
    {
        return server->CountEvents("login1", {{"ok", true}}) + server->CountEvents("login2", {{"ok", true}});
    }
    // Whether a heartbeat came after the `n`th accepted login.
    bool BeatAfterLogin(int n) const
    {
        int logins = 0;
        for (const QJsonValue& v : server->Control({{"op", "events"}})["events"].toArray()) {
            const QJsonObject e = v.toObject();
            const QString type = e["type"].toString();
            if ((type == "login1" || type == "login2") && e["ok"].toBool())
                ++logins;
            else if (type == "heartbeat" && logins >= n)
                return true;
        }
        return false;
    }
    QString Sql(const QString& sql) const { return testsupport::StoreShell(data.path() + "/tsvwinpc.db", sql); }

    int Push(std::int32_t command, const QString& text, std::optional<qint64> size = {}, const QString& chatId = {})
    {
        QJsonObject cmd{{"op", "push"},
                        {"user", kUser},
                        {"command", command},
                        {"msg",
                         QJsonObject{{"sender", "alice"},
                                     {"group", "g1"},
                                     {"name", "Alice"},
                                     {"cardid", "card-a"},
                                     {"content", QString::fromUtf8(BuildChatContentJson(text, {}, 0))}}}};
        if (size)
            cmd["size"] = *size;
        if (!chatId.isEmpty())
            cmd["chat_id"] = chatId;
        return server->Control(cmd)["sequence"].toInt();
    }
    bool Acknowledged(int sequence, int ms = 60000) const
    {
        return !server->WaitEvent("heartbeat", {{"sequence", sequence}}, ms).isEmpty();
    }

    // Each row of the conversation store: its conversation, its sender and its text.
    QString Rows(std::int32_t command) const
    {
        if (command == kCmdPushPerson)
            return Sql("select l.fsSenduserid, d.fsRemark from tbmessagedetail d join tbmessagelist l"
                       " on d.fsListID = l.fsID order by d.fsChatsn");
        return Sql("select l.fsSenduserid, d.fsSenderuserid, d.fsS101, d.fsRemark from tbmessagegroupdetail d"
                   " join tbmessagelist l on d.fsListID = l.fsID order by d.fsChatsn");
    }

    TcpConnOptions options = [] {
        TcpConnOptions o;
        o.loginReadTimeoutMs = 5000;
        o.readTimeoutMs = 30000;
        o.connectTimeoutMs = 3000;
        o.retryPauseMs = 5000;
        o.mostRetryPauseMs = 20000;
        return o;
    }();
    QTemporaryDir data;
    std::unique_ptr<TdmOtherStore> db;
    std::unique_ptr<MsgStandin> server;
    std::unique_ptr<TdmOtherTcp> ctl;
    RecordingWindow startWindow;
};

struct Oversize {
    const char* name;
    std::int32_t command;
    qint64 size;
};

class ConnOversizePush : public ConnStorm, public ::testing::WithParamInterface<Oversize> {};

// The service keeps every push it was not told of and sends it again at each login: the push too
// long is read past on the same connection, its row stored in its conversation with its sender,
// and acknowledged; the message after it arrives once, with no login more, and the process never
// holds the long frame.
TEST_P(ConnOversizePush, IsReadPastStoredAsARowAndAcknowledged)
{
    const Oversize c = GetParam();
    Start();
    server->Control({{"op", "redeliver"}, {"on", true}});
    ctl->StartTcpMsgService(startWindow.Id());
    ASSERT_TRUE(Pump([&] { return Logins() == 1; }));
    const bool measured = ResetPeakMemory();
    const qint64 before = PeakMemoryKb();

    const int large = Push(c.command, "large", c.size);
    const int after = Push(c.command, "after");
    ASSERT_TRUE(Acknowledged(after)) << "the message after it is held back";
    EXPECT_GT(after, large);
    const QString tooLarge = LoadResText(kTooLargeText);
    const QString expected = c.command == kCmdPushPerson
        ? QStringLiteral("alice|%1\nalice|after").arg(tooLarge)
        : QStringLiteral("g1|alice|Alice|%1\ng1|alice|Alice|after").arg(tooLarge);
    EXPECT_TRUE(Pump([&] { return Rows(c.command) == expected; })) << Rows(c.command).toStdString();
    EXPECT_EQ(Logins(), 1);
    if (measured) {
        EXPECT_LT(PeakMemoryKb() - before, 64 * 1024) << "KiB held while the frame was read";
    }

    // A login later: nothing is delivered again, nothing is stored twice.
    server->Control({{"op", "drop"}});
    // The first beat on the new connection comes after whatever its login delivered again.
    ASSERT_TRUE(Pump([&] { return BeatAfterLogin(2); }));
    const int later = Push(kCmdPushPerson, "later");
    ASSERT_TRUE(Acknowledged(later));
    EXPECT_EQ(server->CountEvents("redelivered"), 0);
    const QString withLater = c.command == kCmdPushPerson ? expected + QStringLiteral("\nalice|later") : expected;
    EXPECT_EQ(Rows(c.command).toStdString(), withLater.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Conn, ConnOversizePush,
                         ::testing::Values(Oversize{"PersonOneByteOver", kCmdPushPerson, kMaxFrameSize + 1},
                                           Oversize{"PersonOnePointThreeMiB", kCmdPushPerson, 1363149},
                                           Oversize{"PersonTwoGB", kCmdPushPerson, 2000000000},
                                           Oversize{"GroupOneByteOver", kCmdPushGroup, kMaxFrameSize + 1},
                                           Oversize{"GroupOnePointThreeMiB", kCmdPushGroup, 1363149},
                                           Oversize{"GroupTwoGB", kCmdPushGroup, 2000000000},
                                           Oversize{"FixedGroupOneByteOver", kCmdPushFixGroup, kMaxFrameSize + 1},
                                           Oversize{"FixedGroupOnePointThreeMiB", kCmdPushFixGroup, 1363149},
                                           Oversize{"FixedGroupTwoGB", kCmdPushFixGroup, 2000000000}),
                         [](const auto& info) { return std::string(info.param.name); });

// The same push too long, a hundred times in a row: one row, every one acknowledged, one login.
TEST_F(ConnStorm, TheSameOversizePushAHundredTimesMakesNoStorm)
{
    Start();
    server->Control({{"op", "redeliver"}, {"on", true}});
    ctl->StartTcpMsgService(startWindow.Id());
    ASSERT_TRUE(Pump([&] { return Logins() == 1; }));
    int last = 0;
    for (int i = 0; i < 100; ++i)
        last = Push(kCmdPushPerson, "large", kMaxFrameSize + 1, QStringLiteral("big-1"));
    const int after = Push(kCmdPushPerson, "after");
    ASSERT_TRUE(Acknowledged(after, 120000));
    EXPECT_GT(after, last);
    EXPECT_EQ(Rows(kCmdPushPerson).toStdString(),
              QStringLiteral("alice|%1\nalice|after").arg(LoadResText(kTooLargeText)).toStdString());
    EXPECT_EQ(Logins(), 1);
}

// Pauses, by the clock, between the logins of a connection the service ends right after each
// login; and the same for logins that fail.
struct Failing {
    const char* name;
    QJsonObject control;
    int kind;
    std::vector<std::int64_t> pauses;  // after the first failures, then the ceiling
};

class ConnBackOff : public ConnStorm, public ::testing::WithParamInterface<Failing> {
protected:
    // The receive thread reads it until TearDown has ended the connection, after the test's
    // own locals are gone.
    testsupport::HandClock clock;
};

TEST_P(ConnBackOff, FailuresAgainAndAgainComeAFewTimesAMinute)
{
    Start();
    auto state = ctl->State();
    server->Control(GetParam().control);
    ctl->StartTcpMsgService(startWindow.Id());
    const auto tries = [&] { return server->CountEvents("handshake"); };
    // Each pause is waited out by the clock alone: with the clock standing, the next try waits.
    std::vector<std::int64_t> pauses;
    std::vector<std::int64_t> triedAt;
    const std::int64_t start = clock.NowMs();
    while (clock.NowMs() - start < 5 * 60000) {
        const int before = tries();
        ASSERT_TRUE(Pump([&] { return state->LoginBackOff().WaitMs() > 0; })) << "no pause after " << before;
        const std::int64_t pause = state->LoginBackOff().WaitMs();
        pauses.push_back(pause);
        triedAt.push_back(clock.NowMs());
        clock.Advance(pause);
        ASSERT_TRUE(Pump([&] { return tries() > before && state->LoginBackOff().WaitMs() > 0; }));
    }
    const std::vector<std::int64_t>& want = GetParam().pauses;
    for (std::size_t i = 0; i < pauses.size(); ++i)
        EXPECT_EQ(pauses[i], want[std::min(i, want.size() - 1)]) << "pause " << i;
    // At most a few tries in any minute after the first.
    for (std::size_t i = 0; i < triedAt.size(); ++i) {
        const auto inMinute =
            std::count_if(triedAt.begin() + i, triedAt.end(), [&](std::int64_t t) { return t - triedAt[i] < 60000; });
        if (triedAt[i] - start >= 60000) {
            EXPECT_LE(inMinute, 4) << "tries in the minute from " << (triedAt[i] - start) / 1000 << " s";
        }
    }
    EXPECT_TRUE(state->Troubled());
    EXPECT_EQ(state->TroubleKind(), GetParam().kind);
    EXPECT_FALSE(state->Trouble().isEmpty());

    // The user's own login tries at once, whatever the pause.
    const int before = tries();
    state->WakeForLogin();
    EXPECT_TRUE(Pump([&] { return tries() > before; }));
}

INSTANTIATE_TEST_SUITE_P(Conn, ConnBackOff,
                         ::testing::Values(Failing{"ConnectionEndedAfterEachLogin",
                                                   {{"op", "drop_logins"}, {"on", true}},
                                                   kTcpReadFailed,
                                                   {5000, 10000, 20000}},
                                           Failing{"HandShakesRefused",
                                                   {{"op", "refuse_handshakes"}, {"count", 100000}},
                                                   kTcpLoginFailed,
                                                   {5000, 10000, 20000}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace connstorm
