// The message connection's threads against the stand-in's message server, plain and TLS.
#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <atomic>
#include <csignal>
#include <map>
#include <set>
#include <thread>

#include "core/base/log.h"
#include "core/base/paths.h"
#include "core/data/tdmother_store.h"
#include "core/data/userinfo.h"
#include "core/net/serviceaddress.h"
#include "core/net/sessioncookie.h"
#include "core/net/sessionstanding.h"
#include "core/seams/clock.h"
#include "core/winmsg/winmsgids.h"
#include "message/chatjson.h"
#include "message/conn/tcprecvthread.h"
#include "message/conn/tcpsendthreads.h"
#include "message/conn/tdmothertcp.h"
#include "message/connactions.h"
#include "message/pushes/recvstore.h"
#include "message/tcpframe.h"
#include "service/account/accountmethods.h"
#include "service/account/loginmethod.h"
#include "tests/common/drainqueue.h"
#include "tests/common/storeshell.h"
#include "tests/common/testsupport.h"
#include "tests/message/connfixture.h"

namespace {

using conntest::MsgStandin;
using conntest::Pump;
using conntest::RecordingWindow;
using namespace winmsg;

constexpr const char* kUser = "10001";

// What the receive thread hands to storage, recorded.
class RecordingStore : public ITcpRecvStore {
public:
    int StorePushes(TTcpNewRecvThread&, const QList<TPushFrame>& burst) override
    {
        std::lock_guard lk(m);
        if (throwOnPush) {
            throwOnPush = false;
            throw std::runtime_error("store blew up");
        }
        for (const TPushFrame& p : burst)
            pushes.push_back({p.command, p.frame});
        return int(burst.size());
    }
    void StoreSentPersonMessage(TTcpNewRecvThread&, std::int32_t command, tagNewTcpSendMsgParam&) override
    {
        std::lock_guard lk(m);
        sent.push_back(command);
    }
    void StoreSentGroupMessage(TTcpNewRecvThread&, std::int32_t command, tagNewTcpSendMsgParam&) override
    {
        std::lock_guard lk(m);
        sent.push_back(command);
    }
    int Pushes()
    {
        std::lock_guard lk(m);
        return int(pushes.size());
    }

    std::mutex m;
    std::vector<std::pair<std::int32_t, QByteArray>> pushes;
    std::vector<std::int32_t> sent;
    bool throwOnPush = false;
};

class ConnTest : public ::testing::Test {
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
        ctl.reset();  // stops the connection and ends its threads before the server goes
        FailPendingTcpMsgs();
        QCoreApplication::processEvents();
        g_UserInfo.Clear();
    }

    // Starts the stand-in and the connection control (not the connection).
    void Start(const QStringList& standinArgs = {}, QString host = "msg://127.0.0.1", QString caFile = {})
    {
        server = std::make_unique<MsgStandin>(standinArgs);
        ASSERT_TRUE(server->Started());
        StartControl(host, caFile);
    }

    // A new connection control for the running stand-in.
    void StartControl(QString host = "msg://127.0.0.1", QString caFile = {})
    {
        auto config = std::make_shared<tagConfigParam>();
        config->msghost = host;
        config->msgport = server->standin.TcpPort();
        options.config = [config] { return config; };
        options.caFile = caFile;
        ctl = std::make_unique<TdmOtherTcp>(options);
        ctl->State()->SetRecvStore(store);
        ctl->State()->SetAuthCodeSource([srv = server.get(), n = std::make_shared<std::atomic<int>>(0)] {
            const QString code = QStringLiteral("CODE-%1").arg(++*n);
            srv->Control({{"op", "authcode"}, {"code", code}});
            return std::optional<TcpAuthCode>(TcpAuthCode{code, 1234});
        });
    }

    bool LoggedIn(int logins = 1)
    {
        return Pump([&] {
            return server->CountEvents("login1", {{"ok", true}}) + server->CountEvents("login2", {{"ok", true}})
                >= logins;
        });
    }
    int Logins()
    {
        return server->CountEvents("login1", {{"ok", true}}) + server->CountEvents("login2", {{"ok", true}});
    }

    TcpSendMsgRecord Send(RecordingWindow& w, std::int64_t key, const QStringList& to = {"u2"}, int kind = 0)
    {
        auto r = std::make_shared<tagNewTcpSendMsgParam>();
        r->window = w.Id();
        r->msgKey = key;
        r->recversJson = QString::fromUtf8(BuildStringArrayJson(to));
        r->contentJson = QString::fromUtf8(BuildChatContentJson("hello", {}, 0));
        r->groupId = kind == 1 ? "g1" : "";
        auto t = std::make_shared<TTcpNewSendMsgThread>(ctl->State());
        t->sendKind = kind;
        t->SetRecord(r);
        t->SetReplyWindow(w.Id());
        AddPendingTcpMsg(r);
        t->StartThread();
        return r;
    }

    TcpConnOptions options = [] {
        TcpConnOptions o;
        o.loginReadTimeoutMs = 5000;
        o.readTimeoutMs = 30000;
        o.connectTimeoutMs = 3000;
        o.retryPauseMs = 100;
        return o;
    }();
    std::shared_ptr<RecordingStore> store = std::make_shared<RecordingStore>();
    std::unique_ptr<MsgStandin> server;
    std::unique_ptr<TdmOtherTcp> ctl;
    RecordingWindow startWindow;
};

// ---------------------------------------------------------------------------------------
// Login road

TEST_F(ConnTest, ConnLoginFirstWithServiceAuthCodeThenSecondAfterDrop)
{
    Start();
    // The auth code comes from the service's HTTP half, as the program fetches it.
    SetServerUrl(server->standin.BaseUrl());
    ClearSessionCookie();
    tagLoginParam lp;
    lp.aid = "demo";
    lp.password = "demo123";
    lp.version = ClientVersionText();
    TLoginMethod login;
    login.Params = &lp;
    ASSERT_TRUE(login.Execute() && login.GetReturnCode() == 0);
    ctl->State()->SetAuthCodeSource([]() -> std::optional<TcpAuthCode> {
        tagGetserverAuthcodeParam p;
        p.servercode = 100;
        TGetserverAuthcodeMethod m;
        m.Params = &p;
        if (!m.Execute() || m.GetReturnCode() != 0)
            return std::nullopt;
        auto item = m.GetItem(0);
        return item ? std::optional<TcpAuthCode>(TcpAuthCode{item->authcode, item->timestamp}) : std::nullopt;
    });

    ctl->SetInstanceNumber(4294967295u);
    ctl->StartTcpMsgService(startWindow.Id());
    const QJsonObject first = server->WaitEvent("login1", {{"ok", true}});
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(first["user"].toString(), kUser);
    EXPECT_EQ(first["instance"].toString(), "4294967295");
    EXPECT_EQ(first["version"].toString() + "." + QString::number(first["build"].toInt()), ClientVersionText());
    // The server notes the login before it answers; the client keeps the id once it has read it.
    EXPECT_TRUE(Pump([&] { return ctl->State()->SessionId().size() == 36; }));
    // One heartbeat right after the login.
    EXPECT_FALSE(server->WaitEvent("heartbeat", {{"user", kUser}}).isEmpty());

    // The server drops the connection: the receive thread resumes the session by its id.
    const QByteArray sid = ctl->State()->SessionId();
    server->Control({{"op", "drop"}});
    EXPECT_FALSE(server->WaitEvent("login2", {{"ok", true}, {"own", 0}}).isEmpty());
    EXPECT_EQ(ctl->State()->SessionId(), sid);
    EXPECT_EQ(server->CountEvents("login1", {{"ok", true}}), 1);

    // A session the server forgot: the second login is refused and a first login follows.
    server->Control({{"op", "expire_sessions"}});
    server->Control({{"op", "drop"}});
    EXPECT_TRUE(Pump([&] { return server->CountEvents("login1", {{"ok", true}}) == 2; }));
    EXPECT_GE(server->CountEvents("login2", {{"ok", false}}), 1);
}

TEST_F(ConnTest, ConnBaseLoginGivesUpAfterThreeRefusedHandShakes)
{
    Start();
    server->Control({{"op", "refuse_handshakes"}, {"count", 3}});
    ctl->State()->SetClient(ctl->State()->CreateTcpMsgClient());
    TTcpNewBaseThread t(ctl->State());
    EXPECT_FALSE(t.Login());
    EXPECT_EQ(server->CountEvents("handshake", {{"ok", false}}), 3);
    EXPECT_EQ(server->CountEvents("login1"), 0);

    // Nobody listens: one connect, no hand shake, false.
    auto dead = std::make_shared<tagConfigParam>();
    dead->msghost = "msg://127.0.0.1";
    dead->msgport = 1;  // nothing listens on port 1 of loopback
    TcpConnOptions o = options;
    o.config = [dead] { return dead; };
    auto state = std::make_shared<TTcpConnState>(o);
    state->SetClient(state->CreateTcpMsgClient());
    TTcpNewBaseThread lone(state);
    EXPECT_FALSE(lone.Login());
    EXPECT_EQ(server->CountEvents("handshake"), 3);

    // No client at all (no configuration): an explicit failure.
    TTcpNewBaseThread none(std::make_shared<TTcpConnState>(TcpConnOptions{}));
    EXPECT_FALSE(none.Login());
    EXPECT_FALSE(none.WritePacket("x"));
    QByteArray out;
    EXPECT_FALSE(none.ReadPacket(out));
}

TEST_F(ConnTest, ConnBaseReadsFramesByTheirLengthField)
{
    Start();
    ctl->State()->SetClient(ctl->State()->CreateTcpMsgClient());
    TTcpNewBaseThread t(ctl->State());
    ASSERT_TRUE(t.Login());
    struct Case {
        const char* hex;
        bool ok;
        int size;
    } cases[] = {
        {"04000000", true, 4},               // the length bytes alone
        {"0A0000002835750000FF", true, 10},  // a short frame, read whole
    };
    for (const Case& c : cases) {
        server->Control({{"op", "raw"}, {"user", kUser}, {"hex", c.hex}});
        QByteArray frame;
        EXPECT_EQ(t.ReadPacket(frame), c.ok) << c.hex;
        EXPECT_EQ(frame.size(), c.size) << c.hex;
    }
    // 1 048 577 bytes of a push nothing stores: read to its end, its head kept, and the frame
    // after it read as it came.
    QByteArray large = QByteArray::fromHex("01001000280E520000") + QByteArray("chat-l").leftJustified(40, '\0')
        + QByteArray::fromHex("2A000000");
    large += QByteArray(kMaxFrameSize + 1 - large.size(), 'x');
    server->Control({{"op", "raw"}, {"user", kUser}, {"hex", QString::fromLatin1(large.toHex())}});
    server->Control({{"op", "raw"}, {"user", kUser}, {"hex", "0A0000002835750000FF"}});
    QByteArray frame;
    ASSERT_TRUE(t.ReadPacket(frame));
    EXPECT_EQ(frame.toHex(), QByteArray::fromHex("35000000280E520000").toHex() + large.mid(9, 44).toHex());
    ASSERT_TRUE(t.ReadPacket(frame));
    EXPECT_EQ(frame.toHex(), "0a0000002835750000ff");
}

TEST(ConnBase, VersionSplitAtTheLastDot)
{
    EXPECT_EQ(TTcpNewBaseThread::VersionTextOf("4.5.0.8.11.100"), "4.5.0.8.11");
    EXPECT_EQ(TTcpNewBaseThread::BuildNumberOf("4.5.0.8.11.100"), 100);
}

// ---------------------------------------------------------------------------------------
// Sending

TEST_F(ConnTest, ConnSendThousandMessagesFromFourThreadsEachAnsweredOnceToItsWindow)
{
    Start();
    ctl->StartTcpMsgService(startWindow.Id());
    ASSERT_TRUE(LoggedIn());
    constexpr int kThreads = 4, kEach = 250;
    RecordingWindow windows[kThreads];
    std::vector<std::thread> senders;
    std::vector<TcpSendMsgRecord> made[kThreads];
    const std::int64_t key = 1700000000000;  // every thread starts on the same millisecond
    for (int i = 0; i < kThreads; ++i)
        senders.emplace_back([&, i] {
            for (int n = 0; n < kEach; ++n)
                made[i].push_back(Send(windows[i], key + n / 8));
        });
    for (auto& s : senders)
        s.join();
    ASSERT_TRUE(Pump(
        [&] {
            for (auto& w : windows)
                if (w.Count(chatwnd::WM_TCPMSG_STATUS) < kEach || w.Count(chatwnd::WM_TCPMSG_WRITTEN) < kEach)
                    return false;
            return true;
        },
        60000));
    // A push the server sends after the last answer: once it is stored, the receive thread has
    // read every frame that could carry a duplicate, and what it posted has run.
    server->Control({{"op", "push"}, {"user", kUser}, {"command", 21006}});
    ASSERT_TRUE(Pump([&] { return store->Pushes() == 1; }));
    ASSERT_TRUE(testsupport::DrainQueued());

    for (int i = 0; i < kThreads; ++i) {
        std::map<tagNewTcpSendMsgParam*, int> statuses;
        for (const auto& m : windows[i].msgs) {
            ASSERT_TRUE(m.record);
            EXPECT_EQ(m.record->window, windows[i].Id());
            if (m.msg == chatwnd::WM_TCPMSG_STATUS) {
                ++statuses[m.record.get()];
                EXPECT_EQ(m.status, 0);
                EXPECT_FALSE(m.record->chatId.isEmpty());
            } else {
                EXPECT_EQ(m.lParam, 1) << "frame not written";
            }
        }
        EXPECT_EQ(int(statuses.size()), kEach);
        for (const auto& r : made[i]) {
            EXPECT_EQ(statuses[r.get()], 1);
        }
    }
    EXPECT_EQ(PendingTcpMsgCount(), 0);
    EXPECT_EQ(server->CountEvents("chat"), kThreads * kEach);
}

TEST_F(ConnTest, ReceiveAnswersCarryResultsListsAndReachTheStore)
{
    Start();
    ctl->StartTcpMsgService(startWindow.Id());
    ASSERT_TRUE(LoggedIn());
    server->Control({{"op", "fail_recipient"}, {"id", "nobody"}});
    RecordingWindow w;
    auto person = Send(w, 10, {"u2", "nobody"});
    ASSERT_TRUE(Pump([&] { return w.Count(chatwnd::WM_TCPMSG_STATUS) == 1; }));
    EXPECT_EQ(person->status, 0);
    ASSERT_TRUE(person->replyTexts1);
    EXPECT_EQ(*person->replyTexts1, QStringList{"nobody"});
    EXPECT_FALSE(person->replyTexts2);  // an empty text leaves the list null
    ASSERT_TRUE(person->replyCards);
    ASSERT_EQ(person->replyCards->size(), 1);
    EXPECT_EQ(person->replyCards->at(0).aid, "u2");
    EXPECT_GT(person->chatDate, 0);

    auto group = Send(w, 11, {"u3"}, 1);
    ASSERT_TRUE(Pump([&] { return w.Count(chatwnd::WM_TCPMSG_STATUS) == 2; }));
    EXPECT_EQ(group->status, 0);
    EXPECT_FALSE(group->chatId.isEmpty());
    EXPECT_FALSE(group->replyCards);

    server->Control({{"op", "results"}, {"codes", QJsonArray{-701}}});
    auto refused = Send(w, 12);
    ASSERT_TRUE(Pump([&] { return w.Count(chatwnd::WM_TCPMSG_STATUS) == 3; }));
    EXPECT_EQ(refused->status, -701);
    EXPECT_TRUE(refused->chatId.isEmpty());
    std::lock_guard lk(store->m);
    EXPECT_EQ(store->sent, (std::vector<std::int32_t>{61001, 61002}));  // the refused one is not stored
}

// An answer that neither carries the service's chat id nor refuses the message ends the send as
// failed, stores nothing and says so in the log; the connection goes on.
struct UnclearAnswer {
    const char* name;
    QJsonObject control;
    int kind;  // 0 person, 1 group
};

class ReceiveUnclearAnswer : public ConnTest, public ::testing::WithParamInterface<UnclearAnswer> {};

TEST_P(ReceiveUnclearAnswer, EndsTheSendAsFailedAndLogsIt)
{
    testsupport::TempHome home;
    QDir().mkpath(LogFolder());
    g_PrintLog = 1;
    const std::unique_ptr<void, void (*)(void*)> logOff(&home, [](void*) { g_PrintLog = 0; });
    Start();
    ctl->StartTcpMsgService(startWindow.Id());
    ASSERT_TRUE(LoggedIn());
    server->Control(GetParam().control);
    RecordingWindow w;
    auto unclear = Send(w, 20, {"u2"}, GetParam().kind);
    ASSERT_TRUE(Pump([&] { return w.Count(chatwnd::WM_TCPMSG_STATUS) == 1; }));
    EXPECT_EQ(unclear->status, kTcpMsgUnclearAnswer);
    EXPECT_TRUE(unclear->chatId.isEmpty());
    EXPECT_EQ(PendingTcpMsgCount(), 0);

    auto next = Send(w, 21, {"u2"}, GetParam().kind);
    ASSERT_TRUE(Pump([&] { return w.Count(chatwnd::WM_TCPMSG_STATUS) == 2; }));
    EXPECT_EQ(next->status, 0) << "the connection goes on";
    {
        std::lock_guard lk(store->m);
        EXPECT_EQ(store->sent.size(), 1u) << "only the accepted one is stored";
    }
    const QString log = QString::fromUtf8(testsupport::ReadFile(LogFolder() + "tesvariPersonClient.txt"));
    EXPECT_TRUE(log.contains(QStringLiteral("answer %1 to message 20 is neither accepted nor refused")
                                 .arg(GetParam().kind == 0 ? 61001 : 61002)))
        << log.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ReceiveUnclearAnswer,
    ::testing::Values(UnclearAnswer{"PositiveResultPerson", {{"op", "results"}, {"codes", QJsonArray{7}}}, 0},
                      UnclearAnswer{"PositiveResultGroup", {{"op", "results"}, {"codes", QJsonArray{7}}}, 1},
                      UnclearAnswer{"AcceptedWithoutIdPerson", {{"op", "bare_answers"}, {"count", 1}}, 0},
                      UnclearAnswer{"AcceptedWithoutIdGroup", {{"op", "bare_answers"}, {"count", 1}}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// Faults of the stream: the waiting message fails with -10 and the thread logs in again.

struct StreamFault {
    const char* name;
    int readTimeoutMs;
    std::function<void(MsgStandin&)> act;
};

class ReceiveFault : public ConnTest, public ::testing::WithParamInterface<StreamFault> {};

TEST_P(ReceiveFault, FailsWaitingMessageAndLogsInAgain)
{
    options.readTimeoutMs = GetParam().readTimeoutMs;
    Start();
    ctl->StartTcpMsgService(startWindow.Id());
    ASSERT_TRUE(LoggedIn());
    server->Control({{"op", "silent"}, {"count", 1}});
    RecordingWindow w;
    auto r = Send(w, 77);
    ASSERT_FALSE(server->WaitEvent("chat").isEmpty());
    const int before = Logins();
    GetParam().act(*server);
    ASSERT_TRUE(Pump([&] { return w.Count(chatwnd::WM_TCPMSG_STATUS) == 1; }, 15000));
    EXPECT_EQ(r->status, kTcpMsgConnectionLost);
    EXPECT_TRUE(Pump([&] { return Logins() > before; }, 15000));

    // The connection works again.
    auto again = Send(w, 78);
    ASSERT_TRUE(Pump([&] { return w.Count(chatwnd::WM_TCPMSG_STATUS) == 2; }, 15000));
    EXPECT_EQ(again->status, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Stream, ReceiveFault,
    ::testing::Values(
        StreamFault{
            "DropMidFrame", 30000,
            [](MsgStandin& s) {
                // the first 20 bytes of a 60-byte push, then the end of the connection
                s.Control({{"op", "raw"}, {"user", kUser}, {"hex", "3C00000028295200006368617400000000000000"}});
                s.Control({{"op", "drop"}});
            }},
        StreamFault{"Stall", 800, [](MsgStandin&) {}},
        StreamFault{"OversizedCutOff", 30000,
                    [](MsgStandin& s) {
                        // the head of a frame longer than the client takes, then the end of the connection
                        s.Control({{"op", "oversized"}, {"user", kUser}});
                        s.Control({{"op", "drop"}});
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// The service sends nothing to a quiet connection: the read time-out that follows is an ordinary
// re-login, logged as such, not as a read fault.
TEST_F(ConnTest, AQuietConnectionLogsInAgainWithAnInfoLineAndNoFault)
{
    testsupport::TempHome home;
    QDir().mkpath(LogFolder());
    g_PrintLog = 1;
    const std::unique_ptr<void, void (*)(void*)> logOff(&home, [](void*) { g_PrintLog = 0; });
    options.readTimeoutMs = 800;
    Start();
    ctl->StartTcpMsgService(startWindow.Id());
    ASSERT_TRUE(LoggedIn());
    ASSERT_TRUE(LoggedIn(2));
    const QString log = QString::fromUtf8(testsupport::ReadFile(LogFolder() + "tesvariPersonClient.txt"));
    ctl.reset();
    EXPECT_TRUE(log.contains(QStringLiteral(": info: nothing received for 0.8 s; logging in again\n")))
        << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Read exception"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("timed out"))) << log.toStdString();
}

TEST_F(ConnTest, ReceiveIgnoresMalformedFramesWithoutLosingTheConnection)
{
    Start();
    ctl->StartTcpMsgService(startWindow.Id());
    ASSERT_TRUE(LoggedIn());
    ASSERT_FALSE(server->WaitEvent("heartbeat").isEmpty());
    const int beats = server->CountEvents("heartbeat");
    server->Control({{"op", "silent"}, {"count", 1}});
    RecordingWindow w;
    auto r = Send(w, 4242);
    ASSERT_FALSE(server->WaitEvent("chat").isEmpty());

    QByteArray push52(52, '\0');
    push52[0] = 52;
    push52[4] = 0x28;
    push52[5] = char(0x11);  // 21009
    push52[6] = char(0x52);
    // An 8-byte frame, a push one byte short, and an answer for the waiting key whose first
    // list count runs far past the end of the frame.
    server->Control({{"op", "raw"}, {"user", kUser}, {"hex", "0800000028000000"}});
    server->Control({{"op", "raw"}, {"user", kUser}, {"hex", QString::fromLatin1(push52.toHex())}});
    QByteArray answer = QByteArray::fromHex("4900000028"
                                            "49EE0000"  // 61001
                                            "00000000")
        + QByteArray::fromHex("9210000000000000");  // key 4242
    answer += QByteArray("chat-x").leftJustified(40, '\0') + QByteArray(8, '\x01') + QByteArray::fromHex("FFFFFF7F");
    ASSERT_EQ(answer.size(), 0x49);
    server->Control({{"op", "raw"}, {"user", kUser}, {"hex", QString::fromLatin1(answer.toHex())}});
    ASSERT_TRUE(Pump([&] { return w.Count(chatwnd::WM_TCPMSG_STATUS) == 1; }));
    EXPECT_EQ(r->status, 0);
    EXPECT_EQ(r->chatId, "chat-x");
    EXPECT_FALSE(r->replyTexts1);
    EXPECT_FALSE(r->replyCards);

    // A 53-byte push of a command nothing stores: sequence taken, acknowledged, handed on.
    const int seq = server->Control({{"op", "push"}, {"user", kUser}, {"command", 21006}})["sequence"].toInt();
    EXPECT_FALSE(server->WaitEvent("heartbeat", {{"sequence", seq}}).isEmpty());
    ASSERT_TRUE(Pump([&] { return store->Pushes() == 1; }));
    EXPECT_EQ(store->pushes[0].first, 21006);
    EXPECT_EQ(store->pushes[0].second.size(), 53);
    EXPECT_EQ(ctl->Sequence(), seq);
    EXPECT_EQ(server->CountEvents("heartbeat"), beats + 1);  // none for the short push
    EXPECT_EQ(Logins(), 1);
}

TEST_F(ConnTest, ReceiveForcedLogOffStopsTheConnectionAndFailsWaitingMessages)
{
    Start();
    startWindow.onMessage = [&](const RecordingWindow::Msg& m) {
        if (m.msg == startwnd::WM_TCPMSG_KICKED)
            ctl->StopTcpMsgService();  // what the start window does, inside the sent message
    };
    ctl->StartTcpMsgService(startWindow.Id());
    ASSERT_TRUE(LoggedIn());
    server->Control({{"op", "silent"}, {"count", 1}});
    RecordingWindow w;
    auto r = Send(w, 5);
    ASSERT_FALSE(server->WaitEvent("chat").isEmpty());
    server->Control({{"op", "kick"}, {"user", kUser}});
    ASSERT_TRUE(Pump([&] { return startWindow.Count(startwnd::WM_TCPMSG_KICKED) == 1; }));
    ASSERT_TRUE(Pump([&] { return w.Count(chatwnd::WM_TCPMSG_STATUS) == 1; }));
    EXPECT_EQ(r->status, kTcpMsgConnectionLost);
    EXPECT_FALSE(ctl->Started());
    EXPECT_TRUE(ctl->State()->SessionId().isEmpty());
    // The receive thread, which would log in again after the drop, has ended.
    ASSERT_TRUE(Pump([&] { return !ctl->RecvThreadAlive(); }));
    EXPECT_EQ(Logins(), 1);  // no login after the kick
}

// After the forced log-off the session stays off, whatever the server does with the socket
// and whether or not a start window takes the message: the heartbeat timer and a chat send
// in the moment before the window stops the connection write nothing, and nobody logs in
// (the heartbeat and send threads used to log in again when their write failed).
TEST_F(ConnTest, AfterTheForcedLogOffNothingIsWrittenAndNobodyLogsIn)
{
    const char* frameEvents[] = {"handshake", "login1", "login2", "heartbeat", "chat", "unknown", "malformed"};
    const auto frames = [&] {
        int n = 0;
        for (const char* type : frameEvents)
            n += server->CountEvents(type);
        return n;
    };
    struct Case {
        const char* then;
        bool windowStops;  // false: no start window takes the message
    } cases[] = {
        {"close", true}, {"reset", true}, {"stall", true}, {"close", false}, {"reset", false}, {"stall", false},
    };
    for (const Case& c : cases) {
        Start();
        for (int run = 0; run < 3; ++run) {
            SCOPED_TRACE(testing::Message()
                         << c.then << (c.windowStops ? ", window stops" : ", no window") << ", run " << run);
            if (run > 0)
                StartControl();
            const int loginsBefore = Logins();
            const int beatsBefore = server->CountEvents("heartbeat");
            RecordingWindow chat;
            int framesAtKick = -1;
            bool beatRefused = false;
            startWindow.msgs.clear();
            startWindow.onMessage = [&](const RecordingWindow::Msg& m) {
                if (m.msg != startwnd::WM_TCPMSG_KICKED)
                    return;
                // The moment between the read of the log-off and the window's stop.
                framesAtKick = frames();
                ctl->HeartbeatTimerTick();
                beatRefused = !ctl->State()->KickHeartbeat();
                Send(chat, 7);
                Pump([&] { return chat.Count(chatwnd::WM_TCPMSG_WRITTEN) == 1; });
                ctl->StopTcpMsgService();
            };
            ctl->StartTcpMsgService(c.windowStops ? startWindow.Id() : WinId(0));
            ASSERT_TRUE(LoggedIn(loginsBefore + 1));
            ASSERT_TRUE(Pump([&] { return server->CountEvents("heartbeat") > beatsBefore; }));
            // From the log-off on, a socket the program went on reading would soon bring the idle
            // re-login; before it, a short silence on a loaded machine would bring a real one.
            ctl->State()->Client()->SetReadTimeout(300);
            server->Control({{"op", "kick"}, {"user", kUser}, {"then", c.then}});
            ASSERT_TRUE(Pump([&] { return !ctl->RecvThreadAlive(); })) << "the receive thread goes on";
            if (c.windowStops) {
                ASSERT_EQ(startWindow.Count(startwnd::WM_TCPMSG_KICKED), 1);
                EXPECT_TRUE(beatRefused);
            } else {
                framesAtKick = frames();
                ctl->HeartbeatTimerTick();
                EXPECT_FALSE(ctl->State()->KickHeartbeat());
                Send(chat, 7);
                ASSERT_TRUE(Pump([&] { return chat.Count(chatwnd::WM_TCPMSG_WRITTEN) == 1; }));
                ctl->WatchdogTimerTick();  // the watchdog
                EXPECT_FALSE(ctl->RecvThreadAlive()) << "the watchdog brought the session back";
            }
            ASSERT_EQ(chat.Count(chatwnd::WM_TCPMSG_WRITTEN), 1);
            for (const auto& m : chat.msgs) {
                if (m.msg == chatwnd::WM_TCPMSG_WRITTEN) {
                    EXPECT_EQ(m.lParam, 0) << "a chat frame was written after the log-off";
                }
            }
            ctl.reset();  // ends the heartbeat thread: whatever it was asked to write is written by now
            EXPECT_EQ(frames(), framesAtKick) << "frames written after the log-off";
            EXPECT_EQ(Logins(), loginsBefore + 1);
            FailPendingTcpMsgs();
        }
    }
}

// The user logs in again after a forced log-off: the next login writes again, and every drop
// after it is repaired by one login, while heartbeats and chat messages go out around it.
TEST_F(ConnTest, AfterALogOffAndALoginAgainEachDropGivesOneLogin)
{
    Start();
    startWindow.onMessage = [&](const RecordingWindow::Msg& m) {
        if (m.msg == startwnd::WM_TCPMSG_KICKED)
            ctl->StopTcpMsgService();
    };
    ctl->StartTcpMsgService(startWindow.Id());
    ASSERT_TRUE(LoggedIn());
    server->Control({{"op", "kick"}, {"user", kUser}, {"then", "close"}});
    ASSERT_TRUE(Pump([&] { return !ctl->Started() && !ctl->RecvThreadAlive(); }));
    ctl->StartTcpMsgService(startWindow.Id());
    ASSERT_TRUE(LoggedIn(2));
    RecordingWindow chat;
    const auto answered = [&](const TcpSendMsgRecord& r, std::int32_t status) {
        return std::any_of(chat.msgs.begin(), chat.msgs.end(), [&](const RecordingWindow::Msg& m) {
            return m.msg == chatwnd::WM_TCPMSG_STATUS && m.record == r && m.status == status;
        });
    };
    for (int drop = 1; drop <= 8; ++drop) {
        SCOPED_TRACE(drop);
        const int logins = Logins();
        const int beats = server->CountEvents("heartbeat");
        server->Control({{"op", "silent"}, {"count", 1}});
        auto waiting = Send(chat, 100 + drop);
        ASSERT_FALSE(server->WaitEvent("chat", {{"key", 100 + drop}}).isEmpty());
        auto state = ctl->State();
        TcpSendMsgRecord sent;
        {
            // Everyone who writes meets the dropped connection: the receive thread (whose read
            // failed the waiting message), the heartbeat thread and a send thread.
            std::unique_lock hold(state->tcpWriteLock);
            server->Control({{"op", "drop"}});
            ASSERT_TRUE(Pump([&] { return answered(waiting, kTcpMsgConnectionLost); }));
            EXPECT_TRUE(state->KickHeartbeat());
            sent = Send(chat, 200 + drop);
        }
        ASSERT_TRUE(Pump([&] { return answered(sent, 0); }));
        ASSERT_TRUE(Pump([&] { return server->CountEvents("heartbeat") > beats; }));
        ASSERT_TRUE(LoggedIn(logins + 1));
        // The receive thread reads again on the repaired connection: a push comes through.
        const int seq = server->Control({{"op", "push"}, {"user", kUser}, {"command", 21006}})["sequence"].toInt();
        ASSERT_FALSE(server->WaitEvent("heartbeat", {{"sequence", seq}}).isEmpty());
        EXPECT_EQ(Logins(), logins + 1);
    }
}

// While the service refuses the session, a connection whose login failed is left alone: no
// heartbeat and no message goes out on it, and a message sent meanwhile is told failed at once
// (its window offers to send it again). The user's login, once accepted, brings the connection
// back at once, not after the pause between tries, and the message sent again goes out once.
TEST_F(ConnTest, NothingGoesOutBeforeTheLoginAndTheUsersLoginBringsTheConnectionBackAtOnce)
{
    options.retryPauseMs = 120000;
    Start();
    auto codes = std::make_shared<std::atomic<bool>>(true);
    ctl->State()->SetAuthCodeSource([srv = server.get(), codes, n = std::make_shared<std::atomic<int>>(0)] {
        if (!*codes)
            return std::optional<TcpAuthCode>();
        const QString code = QStringLiteral("CODE-%1").arg(++*n);
        srv->Control({{"op", "authcode"}, {"code", code}});
        return std::optional<TcpAuthCode>(TcpAuthCode{code, 1234});
    });
    ctl->StartTcpMsgService(startWindow.Id());
    ASSERT_TRUE(LoggedIn());
    const auto standingBack = qScopeGuard([] { TSessionStanding::Instance().Reset(); });

    // The service forgets the session and refuses the auth code its first login would need.
    *codes = false;
    TSessionStanding::Instance().SilentLoginEnded(TSessionStanding::SilentLogin::Refused);
    server->Control({{"op", "expire_sessions"}});
    server->Control({{"op", "drop"}});
    ASSERT_FALSE(server->WaitEvent("login2", {{"ok", false}}).isEmpty());
    ASSERT_TRUE(Pump([&] { return ctl->State()->SessionId().isEmpty(); }));

    RecordingWindow chat;
    const auto failed = Send(chat, 71);
    ASSERT_TRUE(Pump([&] { return chat.Count(chatwnd::WM_TCPMSG_WRITTEN) == 1; }, 10000)) << "told at once";
    EXPECT_EQ(chat.msgs.front().lParam, 0) << "not written";
    EXPECT_TRUE(TakePendingTcpMsg(failed)) << "its window takes it, failed";
    EXPECT_TRUE(ctl->KickHeartbeat());

    // The user logs in; the service hands out codes again.
    *codes = true;
    TSessionStanding::Instance().UserLoggedIn();
    EXPECT_TRUE(Pump(
        [&] {
            return server->CountEvents("login1", {{"ok", true}}) == 2;
        },
        10000))
        << "at once, not after the pause between tries";
    const auto again = Send(chat, 72);
    ASSERT_TRUE(Pump([&] { return chat.Count(chatwnd::WM_TCPMSG_STATUS) == 1; }));
    EXPECT_EQ(again->status, 0);
    EXPECT_EQ(server->CountEvents("chat", {{"key", 71}}), 0);
    EXPECT_EQ(server->CountEvents("chat", {{"key", 72}}), 1);
    EXPECT_EQ(server->CountEvents("heartbeat", {{"user", QJsonValue()}}), 0) << "no beat before a login";
    EXPECT_EQ(server->CountEvents("chat", {{"user", QJsonValue()}}), 0);
}

// Whichever thread notices a broken connection first logs in; the others take the repaired
// connection instead of opening one more.
TEST_F(ConnTest, ABrokenConnectionIsRepairedByOneLoginWhoeverNoticedIt)
{
    Start();
    auto state = ctl->State();
    state->SetClient(state->CreateTcpMsgClient());
    TTcpNewBaseThread reader(state), writer(state);
    ASSERT_TRUE(reader.Login());
    const std::uint64_t broken = state->Client()->SessionSerial();
    server->Control({{"op", "drop"}});
    ASSERT_FALSE(server->WaitEvent("closed").isEmpty());
    ASSERT_TRUE(writer.Repair(broken));
    ASSERT_TRUE(reader.Repair(broken));
    EXPECT_EQ(Logins(), 2);
    EXPECT_EQ(server->CountEvents("handshake"), 2);
    // The reader reads on the repaired connection.
    server->Control({{"op", "raw"}, {"user", kUser}, {"hex", "0A0000002835750000FF"}});
    QByteArray frame;
    EXPECT_TRUE(reader.ReadPacket(frame));

    // Its own broken connection is repaired by a login of its own.
    ASSERT_TRUE(reader.Repair(state->Client()->SessionSerial()));
    EXPECT_EQ(Logins(), 3);
}

// A push whose handling fails, as the first frame after a login, is no fault of the
// connection: the message waiting for its answer still gets it, and nobody logs in again.
TEST_F(ConnTest, ReceiveFailureToHandleThePushAfterLoginKeepsWaitingMessages)
{
    Start();
    ctl->StartTcpMsgService(startWindow.Id());
    ASSERT_TRUE(LoggedIn());
    server->Control({{"op", "silent"}, {"count", 1}});
    RecordingWindow w;
    auto r = Send(w, 31);
    ASSERT_FALSE(server->WaitEvent("chat").isEmpty());
    {
        std::lock_guard lk(store->m);
        store->throwOnPush = true;
    }
    const int first = server->Control({{"op", "push"}, {"user", kUser}, {"command", 21001}})["sequence"].toInt();
    // The second only once the first was handled: arriving together, both would meet the fault.
    ASSERT_TRUE(Pump([&] {
        std::lock_guard lk(store->m);
        return !store->throwOnPush;
    }));
    const int second = server->Control({{"op", "push"}, {"user", kUser}, {"command", 21001}})["sequence"].toInt();
    ASSERT_TRUE(Pump([&] { return store->Pushes() >= 1; }));
    EXPECT_FALSE(server->WaitEvent("heartbeat", {{"sequence", second}}).isEmpty());
    EXPECT_EQ(w.Count(chatwnd::WM_TCPMSG_STATUS), 0) << "the waiting message was failed";
    EXPECT_EQ(PendingTcpMsgCount(), 1);
    EXPECT_EQ(Logins(), 1);
    EXPECT_EQ(server->CountEvents("heartbeat", {{"sequence", first}}), 0) << "a push not handled was acknowledged";

    auto next = Send(w, 32);
    ASSERT_TRUE(Pump([&] { return w.Count(chatwnd::WM_TCPMSG_STATUS) == 1; }));
    EXPECT_EQ(next->status, 0);
    EXPECT_EQ(r->status, 0) << "still waiting, not failed";
}

// Pushes go through the real store into a store file that refuses one of them: the refused
// one and every later one stay unacknowledged while the connection keeps serving. A login in
// between brings them again from the server, each stored once; once the store takes the
// refused one, it and those after it are acknowledged on that connection, with no login more.
TEST_F(ConnTest, PushesAreAcknowledgedOnlyOnceStored)
{
    QTemporaryDir data;
    auto db = std::make_unique<TdmOtherStore>(data.path() + QStringLiteral("/"));
    ASSERT_TRUE(db->OpenLocalDb());
    const QString file = data.path() + QStringLiteral("/tsvwinpc.db");
    const auto shell = [&](const QString& sql) { return testsupport::StoreShell(file, sql); };
    // The store refuses the second message as a full disk would.
    shell("create trigger refuse before insert on tbmessagedetail when new.fsRemark='two'"
          " begin select raise(abort, 'database or disk is full'); end");
    Start();
    ctl->State()->SetRecvStore(std::make_shared<TTcpRecvStore>(TPushServiceLookups{}));
    server->Control({{"op", "redeliver"}, {"on", true}});
    ctl->StartTcpMsgService(startWindow.Id());
    ASSERT_TRUE(LoggedIn());

    const auto push = [&](const char* text) {
        const QJsonObject msg{{"sender", "alice"}, {"content", QString::fromUtf8(BuildChatContentJson(text, {}, 0))}};
        return server->Control({{"op", "push"}, {"user", kUser}, {"command", 21001}, {"msg", msg}})["sequence"].toInt();
    };
    const int one = push("one");
    ASSERT_FALSE(server->WaitEvent("heartbeat", {{"sequence", one}}).isEmpty());
    const int two = push("two");
    const int three = push("three");
    ASSERT_TRUE(Pump([&] { return shell("select count(*) from tbmessagedetail") == "2"; }));
    EXPECT_EQ(shell("select group_concat(fsRemark) from (select fsRemark from tbmessagedetail order by fsChatsn)"),
              "one,three");
    // The thread marks the pushes held once the store has answered for all of them.
    EXPECT_TRUE(Pump([&] { return ctl->State()->pushesHeld.load(); }));

    // The connection still carries answers, and nothing after "one" was acknowledged.
    RecordingWindow w;
    auto answered = Send(w, 41);
    ASSERT_TRUE(Pump([&] { return w.Count(chatwnd::WM_TCPMSG_STATUS) == 1; }));
    EXPECT_EQ(answered->status, 0);
    EXPECT_EQ(server->CountEvents("heartbeat", {{"sequence", two}}), 0);
    EXPECT_EQ(server->CountEvents("heartbeat", {{"sequence", three}}), 0);

    // A login while the store still refuses: the server delivers both again.
    server->Control({{"op", "drop"}});
    ASSERT_FALSE(server->WaitEvent("redelivered", {{"sequence", three}}).isEmpty());
    ASSERT_TRUE(LoggedIn(2));
    EXPECT_TRUE(Pump([&] { return ctl->State()->pushesHeld.load(); }));
    EXPECT_EQ(server->CountEvents("heartbeat", {{"sequence", three}}), 0);

    // The disk has room again: both are acknowledged on this connection.
    shell("drop trigger refuse");
    EXPECT_FALSE(server->WaitEvent("heartbeat", {{"sequence", three}}).isEmpty());
    EXPECT_TRUE(Pump([&] { return !ctl->State()->pushesHeld.load(); }));
    EXPECT_EQ(Logins(), 2);
    // "hello" is the user's own message, stored once the server confirmed it.
    EXPECT_EQ(shell("select group_concat(fsRemark) from (select fsRemark from tbmessagedetail order by fsChatsn)"),
              "one,three,hello,two");
    EXPECT_EQ(shell("select count(*), count(distinct fsChatid) from tbmessagedetail"), "4|4");
    ctl.reset();
    db.reset();
}

// More pushes refused than the thread holds: those it holds are stored and acknowledged once
// the store takes them, and a login then brings the rest, each stored once.
// A busy service reads an old connection's last heartbeat only after it has served the next
// connection's login (the stand-in lags each heartbeat, as a loaded one does now and then):
// with the held pushes stored, only those beyond them come again.
class HeldPushesBusyServer : public ConnTest, public ::testing::WithParamInterface<double> {};

TEST_P(HeldPushesBusyServer, PushesBeyondThoseHeldComeWithALoginOnceTheHeldAreStored)
{
    QTemporaryDir data;
    auto db = std::make_unique<TdmOtherStore>(data.path() + QStringLiteral("/"));
    ASSERT_TRUE(db->OpenLocalDb());
    const QString file = data.path() + QStringLiteral("/tsvwinpc.db");
    const auto shell = [&](const QString& sql) { return testsupport::StoreShell(file, sql); };
    shell("create trigger refuse before insert on tbmessagedetail when new.fsRemark='two'"
          " begin select raise(abort, 'database or disk is full'); end");
    options.mostPushesHeld = 2;
    Start();
    ctl->State()->SetRecvStore(std::make_shared<TTcpRecvStore>(TPushServiceLookups{}));
    server->Control({{"op", "redeliver"}, {"on", true}});
    server->Control({{"op", "heartbeat_lag"}, {"seconds", GetParam()}});
    ctl->StartTcpMsgService(startWindow.Id());
    ASSERT_TRUE(LoggedIn());

    const auto push = [&](const char* text) {
        const QJsonObject msg{{"sender", "alice"}, {"content", QString::fromUtf8(BuildChatContentJson(text, {}, 0))}};
        return server->Control({{"op", "push"}, {"user", kUser}, {"command", 21001}, {"msg", msg}})["sequence"].toInt();
    };
    const int one = push("one");
    ASSERT_FALSE(server->WaitEvent("heartbeat", {{"sequence", one}}).isEmpty());
    push("two");
    const int three = push("three");
    const int four = push("four");
    ASSERT_TRUE(Pump([&] { return shell("select count(*) from tbmessagedetail") == "3"; }));
    EXPECT_EQ(Logins(), 1);

    shell("drop trigger refuse");
    EXPECT_FALSE(server->WaitEvent("heartbeat", {{"sequence", three}}).isEmpty()) << "the held ones, at once";
    EXPECT_FALSE(server->WaitEvent("redelivered", {{"sequence", four}}).isEmpty()) << "the rest, by a login";
    EXPECT_EQ(server->CountEvents("redelivered"), 1) << "those stored were acknowledged before the login";
    EXPECT_FALSE(server->WaitEvent("heartbeat", {{"sequence", four}}).isEmpty());
    EXPECT_EQ(Logins(), 2);
    EXPECT_TRUE(Pump([&] { return !ctl->State()->pushesHeld.load(); }));
    EXPECT_EQ(shell("select group_concat(fsRemark) from (select fsRemark from tbmessagedetail order by fsChatsn)"),
              "one,three,four,two");
    EXPECT_EQ(shell("select count(*), count(distinct fsChatid) from tbmessagedetail"), "4|4");
    ctl.reset();
    db.reset();
}

INSTANTIATE_TEST_SUITE_P(Conn, HeldPushesBusyServer, ::testing::Values(0.0, 0.5),
                         [](const ::testing::TestParamInfo<double>& info) {
                             return info.param > 0 ? std::string("HeartbeatsLag") : std::string("AtOnce");
                         });

// ---------------------------------------------------------------------------------------
// Heartbeat

TEST_F(ConnTest, HeartbeatKickDuringABeatIsNotLost)
{
    Start();
    ctl->StartTcpMsgService(startWindow.Id());
    ASSERT_TRUE(LoggedIn());
    ASSERT_FALSE(server->WaitEvent("heartbeat").isEmpty());
    auto state = ctl->State();
    {
        // The beat of the first kick waits for the write lock; the second kick comes meanwhile.
        std::lock_guard hold(state->tcpWriteLock);
        state->sequence = 6;
        ASSERT_TRUE(state->KickHeartbeat());
        // The beat thread has taken the first kick: it is writing, held by the lock.
        ASSERT_TRUE(Pump([&] { return !state->HeartbeatKickWaiting(); }));
        state->sequence = 7;
        ASSERT_TRUE(state->KickHeartbeat());
    }
    EXPECT_FALSE(server->WaitEvent("heartbeat", {{"sequence", 7}}).isEmpty());
}

// ---------------------------------------------------------------------------------------
// Connection control

TEST(ConnControl, ClientFromTheConfiguredHost)
{
    struct Case {
        const char* host;
        bool tls;
        const char* name;
    } cases[] = {
        {"msgs://Msg.Example.COM", true, "msg.example.com"},
        {"msg://10.1.2.3", false, "10.1.2.3"},
        {"Plain.Host", false, "plain.host"},
        {" msgs://x", true, " msgs://x"},  // TLS by the trimmed text; the host keeps the blank
    };
    for (const Case& c : cases) {
        auto config = std::make_shared<tagConfigParam>();
        config->msghost = c.host;
        config->msgport = 9000;
        TcpConnOptions o;
        o.config = [config] { return config; };
        auto client = TTcpConnState(o).CreateTcpMsgClient();
        ASSERT_TRUE(client) << c.host;
        EXPECT_EQ(client->UsesTls(), c.tls) << c.host;
        EXPECT_EQ(client->Host(), c.name) << c.host;
        EXPECT_EQ(client->Port(), 9000);
    }
    EXPECT_FALSE(TTcpConnState(TcpConnOptions{}).CreateTcpMsgClient());
}

TEST(ConnControl, WithoutConfigurationNothingCrashes)
{
    testsupport::TempHome home;
    QDir().mkpath(LogFolder());
    g_PrintLog = 1;
    const std::unique_ptr<void, void (*)(void*)> logOff(&home, [](void*) { g_PrintLog = 0; });
    RecordingWindow start;
    TcpConnOptions o;
    o.retryPauseMs = 20;
    o.config = [] { return std::shared_ptr<const tagConfigParam>(); };
    TdmOtherTcp ctl(o);
    EXPECT_FALSE(ctl.KickHeartbeat());  // before any start
    ctl.StartTcpMsgService(start.Id());
    EXPECT_FALSE(ctl.KickHeartbeat());
    // The receive thread has tried, paused and tried again: a try is one connect, logged.
    const QString logFile = LogFolder() + QStringLiteral("tesvariPersonClient.txt");
    ASSERT_TRUE(Pump([&] {
        return QString::fromUtf8(testsupport::ReadFile(logFile)).count(QStringLiteral("no message server configured"))
            > 1;
    }));
    ctl.WatchdogTimerTick();
    ctl.StopTcpMsgService();
}

TEST_F(ConnTest, ConnControlStartStopStartAndTheWatchdog)
{
    Start();
    auto state = ctl->State();
    const int g0 = state->Generation();
    ctl->StartTcpMsgService(startWindow.Id());
    EXPECT_EQ(state->Generation(), g0 + 1);
    ASSERT_TRUE(LoggedIn());
    ctl->WatchdogTimerTick();  // the receive thread lives: nothing to do
    EXPECT_EQ(state->Generation(), g0 + 1);
    ctl->StopTcpMsgService();
    EXPECT_EQ(state->Generation(), g0 + 2);
    EXPECT_FALSE(ctl->KickHeartbeat());
    ctl->StartTcpMsgService(startWindow.Id());
    EXPECT_EQ(state->Generation(), g0 + 3);
    // The stop emptied the session id: the second start logs in with a new auth code.
    EXPECT_TRUE(Pump([&] { return server->CountEvents("login1", {{"ok", true}}) == 2; }));

    // A receive thread that ended for another reason is replaced once, not once per tick.
    state->NextGeneration();
    state->Client()->Disconnect();
    ASSERT_TRUE(Pump([&] { return !ctl->RecvThreadAlive(); }));
    const int g = state->Generation();
    ctl->WatchdogTimerTick();
    EXPECT_EQ(state->Generation(), g + 1);
    ctl->WatchdogTimerTick();
    EXPECT_EQ(state->Generation(), g + 1);
    EXPECT_TRUE(LoggedIn(3));
}

TEST_F(ConnTest, ConnControlTimersRunWithTheirPeriods)
{
    options.heartbeatMs = 100;
    options.watchdogMs = 100;
    options.statusCheckMs = 100;
    Start();
    EXPECT_EQ(ctl->heartbeatTimer_.interval(), 100);
    EXPECT_EQ(TdmOtherTcp::DefaultOptions().heartbeatMs, 100000);
    EXPECT_EQ(TdmOtherTcp::DefaultOptions().watchdogMs, 10000);
    EXPECT_EQ(TdmOtherTcp::DefaultOptions().statusCheckMs, 20000);
    ctl->StartTcpMsgService(startWindow.Id());
    ASSERT_TRUE(LoggedIn());
    EXPECT_TRUE(Pump([&] { return server->CountEvents("heartbeat") >= 4; }));

    // A message whose answer never comes is given up by the status timer.
    class Later : public IClock {
    public:
        QDateTime Now() const override { return QDateTime::currentDateTimeUtc().addMSecs(kTcpMsgExpiryMs); }
    } later;
    server->Control({{"op", "silent"}, {"count", 1}});
    RecordingWindow w;
    auto r = Send(w, 99);
    ASSERT_FALSE(server->WaitEvent("chat").isEmpty());
    SetClock(&later);
    const bool expired = Pump([&] { return w.Count(chatwnd::WM_TCPMSG_STATUS) == 1; });
    SetClock(nullptr);
    ASSERT_TRUE(expired);
    EXPECT_EQ(r->status, kTcpMsgExpired);
}

// ---------------------------------------------------------------------------------------
// TLS: a CA made here; a server certificate from another CA is refused.

class ConnTls : public ConnTest {
protected:
    void SetUp() override
    {
        ConnTest::SetUp();
        if (IsSkipped())
            return;
        TESV_NEED_TOOL("openssl");
        const QString d = dir.path();
        MakeCa("ca");
        MakeCa("other");
        ASSERT_EQ(Tool({"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                        d + "/srv.key", "-out", d + "/srv.csr", "-subj", "/CN=localhost"}),
                  0);
        testsupport::WriteFile(d + "/ext.cnf", "subjectAltName=DNS:localhost\n");
        ASSERT_EQ(Tool({"x509", "-req", "-in", d + "/srv.csr", "-CA", d + "/ca.pem", "-CAkey", d + "/ca.key",
                        "-CAcreateserial", "-out", d + "/srv.pem", "-days", "2", "-extfile", d + "/ext.cnf"}),
                  0);
    }

    void MakeCa(const QString& name)
    {
        const QString d = dir.path();
        ASSERT_EQ(Tool({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                        "-keyout", d + "/" + name + ".key", "-out", d + "/" + name + ".pem", "-days", "2", "-subj",
                        "/CN=tesv test " + name, "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
                        "keyUsage=critical,keyCertSign"}),
                  0);
    }

    int Tool(const QStringList& args)
    {
        auto r = testsupport::Run("openssl", args);
        if (r.exitCode != 0)
            ADD_FAILURE() << r.err.toStdString();
        return r.exitCode;
    }

    QStringList TlsArgs() const
    {
        return {"--tls-cert", dir.path() + "/srv.pem", "--tls-key", dir.path() + "/srv.key"};
    }

    QTemporaryDir dir;
};

TEST_F(ConnTls, TrustedCaLogsInAndCarriesMessages)
{
    Start(TlsArgs(), "msgs://localhost", dir.path() + "/ca.pem");
    ctl->StartTcpMsgService(startWindow.Id());
    ASSERT_TRUE(LoggedIn());
    RecordingWindow w;
    auto r = Send(w, 1);
    ASSERT_TRUE(Pump([&] { return w.Count(chatwnd::WM_TCPMSG_STATUS) == 1; }));
    EXPECT_EQ(r->status, 0);
    const int seq = server->Control({{"op", "push"}, {"user", kUser}, {"command", 21006}})["sequence"].toInt();
    EXPECT_FALSE(server->WaitEvent("heartbeat", {{"sequence", seq}}).isEmpty());
    server->Control({{"op", "drop"}});
    EXPECT_FALSE(server->WaitEvent("login2", {{"ok", true}}).isEmpty());
}

TEST_F(ConnTls, WritingToAConnectionThePeerClosedFailsWithoutEndingTheProgram)
{
    Start(TlsArgs(), "msgs://localhost", dir.path() + "/ca.pem");
    TTcpMsgClient client("localhost", quint16(server->standin.TcpPort()), true, dir.path() + "/ca.pem");
    client.Connect();
    // A hand shake first: the server knows the connection (and so drops it) once it got a frame.
    TTcpHandShakeAction hs;
    hs.SetParams("123456", 0x0972D361);  // zlib.crc32(b"123456")
    client.Write(hs.FrameToBytes());
    ASSERT_FALSE(server->WaitEvent("handshake", {{"ok", true}}).isEmpty());
    server->Control({{"op", "drop"}});
    ASSERT_FALSE(server->WaitEvent("closed").isEmpty());
    // The signal's default action, as in a program that installs no handler (Qt's sockets,
    // which this test's controls use, set it to be ignored): it would end this process.
    struct sigaction byDefault {
    }, before{};
    byDefault.sa_handler = SIG_DFL;
    sigaction(SIGPIPE, &byDefault, &before);
    const std::unique_ptr<struct sigaction, void (*)(struct sigaction*)> restore(
        &before, [](struct sigaction* old) { sigaction(SIGPIPE, old, nullptr); });
    // The first writes may still be taken by the socket; once the peer's reset is in, a write
    // fails, and on a TLS connection the library's write must not raise a broken-pipe signal.
    const QByteArray bytes(1024, 'x');
    bool failed = false;
    for (int i = 0; i < 200 && !failed; ++i) {
        try {
            client.Write(bytes);
            QThread::msleep(5);
        } catch (const TTcpClientError&) {
            failed = true;
        }
    }
    EXPECT_TRUE(failed);
    EXPECT_FALSE(client.Connected());
}

TEST_F(ConnTls, UntrustedCaIsRefused)
{
    Start(TlsArgs(), "msgs://localhost", dir.path() + "/other.pem");
    TTcpMsgClient client("localhost", quint16(server->standin.TcpPort()), true, dir.path() + "/other.pem");
    try {
        client.Connect();
        FAIL() << "connected to a server of an untrusted CA";
    } catch (const TTcpClientError& e) {
        EXPECT_TRUE(QString::fromLocal8Bit(e.what()).contains("certificate")) << e.what();
    }
    EXPECT_FALSE(client.Connected());
    // A name the certificate does not carry is refused even under the right CA.
    TTcpMsgClient wrongName("127.0.0.1", quint16(server->standin.TcpPort()), true, dir.path() + "/ca.pem");
    EXPECT_THROW(wrongName.Connect(), TTcpClientError);

    ASSERT_TRUE(Pump([&] { return server->CountEvents("tls-failed") == 2; })) << "both refusals above";

    ctl->StartTcpMsgService(startWindow.Id());
    // The connection's try and its next one after the pause are refused alike.
    ASSERT_TRUE(Pump([&] { return server->CountEvents("tls-failed") >= 4 || server->CountEvents("handshake") > 0; }));
    EXPECT_EQ(server->CountEvents("handshake"), 0);  // no frame ever crossed
}

// A refused certificate is not a network hiccup: the pauses between tries double up to
// the longest one, and each pause writes one log line and nothing else.
TEST_F(ConnTls, RefusedCertificateBacksOffWithOneLogLinePerPause)
{
    testsupport::TempHome home;
    QDir().mkpath(LogFolder());
    g_PrintLog = 1;
    const std::unique_ptr<void, void (*)(void*)> logOff(&home, [](void*) { g_PrintLog = 0; });
    options.retryPauseMs = 40;
    options.mostCertificatePauseMs = 200;
    Start(TlsArgs(), "msgs://localhost", dir.path() + "/other.pem");
    ctl->StartTcpMsgService(startWindow.Id());
    const QString logFile = LogFolder() + QStringLiteral("tesvariPersonClient.txt");
    const QRegularExpression pauseLine(QStringLiteral("certificate refused: .*; next try in (\\d+) ms$"));
    QStringList lines;
    QList<int> pauses;
    ASSERT_TRUE(Pump([&] {
        lines = QString::fromUtf8(testsupport::ReadFile(logFile)).split(u'\n', Qt::SkipEmptyParts);
        pauses.clear();
        for (const QString& line : lines) {
            if (const auto m = pauseLine.match(line); m.hasMatch())
                pauses.append(m.captured(1).toInt());
        }
        return pauses.size() >= 6;
    }));
    ctl.reset();
    EXPECT_EQ(pauses.mid(0, 6), (QList<int>{40, 80, 160, 200, 200, 200}));
    // After the first pause: nothing but the pause lines.
    const qsizetype first = lines.indexOf(lines.filter(pauseLine).first());
    for (qsizetype i = first; i < lines.size(); ++i)
        EXPECT_TRUE(pauseLine.match(lines[i]).hasMatch()) << lines[i].toStdString();
    // One try per pause: the server saw no more refused hand shakes than that.
    EXPECT_LE(server->CountEvents("tls-failed"), int(lines.filter(pauseLine).size()) + 1);
}

}  // namespace
