// Every loop of the program that tries again by itself after a pause, one row each, driven against a
// stand-in that fails in that loop's way for ten minutes of the program's clock: no more than a few
// tries a minute, the failure told to the user with its real cause, the log not a line longer per
// try, what waits bounded, and once the failure ends the loop comes back by itself, once. The rows
// are the first table of "Loops that try again by themselves" in docs/ARCHITECTURE.md; a loop joins
// both (scripts/selfretry-check).
#include "core/base/log.h"
#include "core/base/paths.h"
#include "core/data/tdmother_store.h"
#include "core/data/userinfo.h"
#include "core/net/sessionstanding.h"
#include "core/store/localdb.h"
#include "core/store/storelock.h"
#include "core/text/resultcodes.h"
#include "message/chatjson.h"
#include "message/conn/tdmothertcp.h"
#include "message/pushes/recvstore.h"
#include "service/base/methodof.h"
#include "service/base/requestpace.h"
#include "service/base/sessionlogin.h"
#include "service/base/sessionrecovery.h"
#include "tests/common/datafolder.h"
#include "tests/common/fakehttptransport.h"
#include "tests/common/fullstore.h"
#include "tests/common/handclock.h"
#include "tests/common/testsupport.h"
#include "tests/message/connfixture.h"
#include "work/facades/chatconnection.h"
#include "work/operations/cardops.h"
#include "work/workers/defaultcardretry.h"

#include <QDir>
#include <QScopeGuard>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>

namespace {
namespace selfretry {

using conntest::MsgStandin;
using conntest::Pump;
using testsupport::FakeHttpTransport;
using testsupport::HandClock;

constexpr const char* kUser = "10001";
constexpr std::int64_t kMinuteMs = 60000;
constexpr std::int64_t kFailingMs = 10 * kMinuteMs;
// A few tries in any minute once the first has passed.
constexpr int kMostTriesInAMinute = 4;
// Lines a loop may write while it fails: the failure's first telling and a change of its cause.
constexpr int kMostLogLines = 8;

// The log, switched on into a folder of its own while this lives.
class LogCapture {
public:
    LogCapture()
    {
        QDir().mkpath(LogFolder());
        g_PrintLog = 1;
    }
    ~LogCapture() { g_PrintLog = 0; }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    // Lines of the log; with `words`, only those that hold one of them.
    int Lines(const QStringList& words = {}) const
    {
        const QString text =
            QString::fromUtf8(testsupport::ReadFile(LogFolder() + QStringLiteral("tesvariPersonClient.txt")));
        const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return int(std::count_if(lines.cbegin(), lines.cend(), [&](const QString& line) {
            return words.isEmpty()
                || std::any_of(words.cbegin(), words.cend(), [&](const QString& w) { return line.contains(w); });
        }));
    }
};

// What a row saw while its loop failed and after.
struct LoopRun {
    std::vector<std::int64_t> triedAt;  // by Clock(), each try while the failure lasted
    int logLinesAfterFirstMinute = 0;
    QString told;   // what the user is shown while it fails
    QString cause;  // the failure's real cause, which `told` names
    int mostWaiting = 0;
    int waitingBound = 0;
    int triesAfterEnd = -1;  // tries beyond the one that came back, over a minute after the end
    bool cameBack = false;   // what the loop does succeeded by itself
};

// The clock moved on in steps; `step` runs after each with the clock's time since the start.
void RunFor(HandClock& clock, std::int64_t ms, std::int64_t stepMs, const std::function<void(std::int64_t)>& step)
{
    const std::int64_t start = clock.NowMs();
    while (clock.NowMs() - start < ms) {
        clock.Advance(stepMs);
        step(clock.NowMs() - start);
    }
}

// -- The message connection: its server is down (nothing listens on its port). --------------

// A loopback port nobody listens on; the server comes up on it when the failure ends.
// The user a loop runs for, logged in for one row.
class LoggedInUser {
public:
    LoggedInUser()
    {
        tagLoginParam user;
        user.userid = QString::fromLatin1(kUser);
        g_UserInfo.Set(user);
    }
    ~LoggedInUser() { g_UserInfo.Clear(); }
    LoggedInUser(const LoggedInUser&) = delete;
    LoggedInUser& operator=(const LoggedInUser&) = delete;
};

quint16 ClosedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

LoopRun MessageConnectionServerDown(HandClock& clock, const LogCapture& log)
{
    LoopRun run;
    const LoggedInUser user;
    const quint16 port = ClosedPort();
    std::unique_ptr<MsgStandin> server;
    std::atomic<int> clients{0};  // a client is made at the start and after each failed connect
    TcpConnOptions options;
    options.loginReadTimeoutMs = 5000;
    options.connectTimeoutMs = 3000;
    options.retryPauseMs = 5000;
    options.mostRetryPauseMs = 20000;
    options.config = [&] {
        ++clients;
        auto config = std::make_shared<tagConfigParam>();
        config->msghost = QStringLiteral("msg://127.0.0.1");
        config->msgport = port;
        return config;
    };
    TdmOtherTcp ctl(options);
    ctl.State()->SetAuthCodeSource([&] {
        if (server)
            server->Control({{"op", "authcode"}, {"code", "CODE"}});
        return std::optional<TcpAuthCode>(TcpAuthCode{QStringLiteral("CODE"), 1234});
    });
    SetChatConnState(ctl.State());
    const auto unset = qScopeGuard([] { SetChatConnState(nullptr); });
    TBackOff& backOff = ctl.State()->LoginBackOff();
    ctl.StartTcpMsgService(0);
    const std::int64_t start = clock.NowMs();
    int linesAtAMinute = -1;
    while (clock.NowMs() - start < kFailingMs) {
        const int before = clients;
        if (!Pump([&] { return backOff.WaitMs() > 0; }))
            return run;
        for (int i = before; i < clients; ++i)
            run.triedAt.push_back(clock.NowMs());
        if (linesAtAMinute < 0 && clock.NowMs() - start >= kMinuteMs)
            linesAtAMinute = log.Lines();
        clock.Advance(backOff.WaitMs());
        if (!Pump([&] { return clients > before || backOff.WaitMs() == 0; }))
            return run;
    }
    run.logLinesAfterFirstMinute = log.Lines() - linesAtAMinute;
    run.told = IncomingChatsTrouble();
    run.cause = QString::fromLocal8Bit(std::strerror(ECONNREFUSED));
    run.mostWaiting = PendingTcpMsgCount();

    server = std::make_unique<MsgStandin>(QStringList{QStringLiteral("--tcp-port"), QString::number(port)});
    if (!server->Started())
        return run;
    const auto logins = [&] { return server->CountEvents("login1", {{"ok", true}}); };
    clock.Advance(backOff.WaitMs());
    const int clientsAtEnd = clients;
    run.cameBack = Pump([&] { return logins() == 1; });
    // The beat after the login: the connection reads; no failure is left to wait out.
    server->WaitEvent(QStringLiteral("heartbeat"));
    run.triesAfterEnd = clients - clientsAtEnd + logins() - 1 + int(backOff.Failing());
    return run;
}

// -- The silent re-login: a service whose sessions do not last (each login answers one request). --

class SessionFixture {
public:
    SessionFixture()
    {
        TSessionStanding::Instance().Reset();
        tagLoginParam user;
        user.userid = QString::fromLatin1(kUser);
        user.aid = QStringLiteral("demo");
        g_UserInfo.Set(user);
        tagLoginParam login;
        login.aid = QStringLiteral("demo");
        login.password = QStringLiteral("demo123");
        SetSessionLogin(login);
    }
    ~SessionFixture()
    {
        ClearSessionLogin();
        g_UserInfo.Clear();
        TSessionStanding::Instance().Reset();
    }
    SessionFixture(const SessionFixture&) = delete;
    SessionFixture& operator=(const SessionFixture&) = delete;

    int Logins() const
    {
        const QList<FakeHttpTransport::Call> calls = http.Calls();
        return int(std::count_if(calls.cbegin(), calls.cend(),
                                 [](const FakeHttpTransport::Call& c) { return c.path == QLatin1String("login"); }));
    }

    FakeHttpTransport http;
};

struct NoticeCount {
    int count = 0;
};

// A small request of the session that a window would send in the background.
class TNoticeCountMethod final : public TMethodOf<NoticeCount> {
public:
    TNoticeCountMethod() : TMethodOf("getnoticecount", QString()) {}

protected:
    std::unique_ptr<NoticeCount> Parse(const Json::Value&) override { return std::make_unique<NoticeCount>(); }
};

int BackgroundRequest()
{
    TNoticeCountMethod m;
    return m.Execute() ? m.GetReturnCode() : -404505;
}

// The silent logins' own lines; the call log keeps every request, tries included.
const QStringList kSessionWords{QStringLiteral("relogin"), QStringLiteral("session:")};

constexpr const char* kExpired = R"({"returnCode":-903})";
constexpr const char* kAnswered = R"({"returnCode":0,"returnValue":{"count":1}})";
constexpr const char* kLoggedIn = R"({"returnCode":0,"returnValue":{"userid":"10001"}})";

LoopRun SilentReloginSessionsDoNotLast(HandClock& clock, const LogCapture& log)
{
    LoopRun run;
    SessionFixture session;
    std::atomic<bool> fresh{false};
    std::atomic<bool> lasting{false};
    session.http.SetHandler([&](const FakeHttpTransport::Call& call) -> FakeHttpTransport::Reply {
        if (call.path == QLatin1String("login")) {
            fresh = true;
            return {200, kLoggedIn};
        }
        return {200, lasting || fresh.exchange(false) ? kAnswered : kExpired};
    });
    int linesAtAMinute = -1;
    int last = 0;
    RunFor(clock, kFailingMs, 1000, [&](std::int64_t since) {
        last = BackgroundRequest();
        for (int i = int(run.triedAt.size()); i < session.Logins(); ++i)
            run.triedAt.push_back(clock.NowMs());
        if (linesAtAMinute < 0 && since >= kMinuteMs)
            linesAtAMinute = log.Lines(kSessionWords);
    });
    run.logLinesAfterFirstMinute = log.Lines(kSessionWords) - linesAtAMinute;
    // Within the pause the request's own failure tells it: the session expired.
    run.told = last == -903 ? QStringLiteral("-903") : QString::number(last);
    run.cause = QStringLiteral("-903");

    lasting = true;
    const int atEnd = session.Logins();
    int answered = 0;
    RunFor(clock, kMinuteMs, 1000, [&](std::int64_t) { answered += BackgroundRequest() == 0; });
    run.cameBack = answered >= 55;
    run.triesAfterEnd = session.Logins() - atEnd;
    return run;
}

// The session refused: `ask` each second of ten minutes of the clock (then no recovery is under
// way: its thread has ended), then for a minute with the service taking sessions again.
LoopRun DriveRefusedSession(HandClock& clock, const LogCapture& log, const SessionFixture& session,
                            std::atomic<bool>& accepting, void (*ask)())
{
    LoopRun run;
    TSessionStanding& standing = TSessionStanding::Instance();
    if (!standing.Refused())
        return run;
    const auto sign = [&] {
        ask();
        Pump([&] {
            if (!standing.TakeRecovery())
                return !standing.Refused();
            standing.RecoveryEnded();
            return true;
        });
    };
    int linesAtAMinute = -1;
    RunFor(clock, kFailingMs, 1000, [&](std::int64_t since) {
        sign();
        for (int i = int(run.triedAt.size()); i < session.Logins(); ++i)
            run.triedAt.push_back(clock.NowMs());
        if (linesAtAMinute < 0 && since >= kMinuteMs)
            linesAtAMinute = log.Lines(kSessionWords);
    });
    run.logLinesAfterFirstMinute = log.Lines(kSessionWords) - linesAtAMinute;
    // The account shows as not connected, with the login prompt, while the session is refused.
    run.told = standing.Refused() ? QStringLiteral("refused") : QString();
    run.cause = QStringLiteral("refused");

    accepting = true;
    const int atEnd = session.Logins();
    RunFor(clock, kMinuteMs, 1000, [&](std::int64_t) {
        if (standing.Refused())
            sign();
    });
    run.cameBack = !standing.Refused();
    run.triesAfterEnd = session.Logins() - atEnd - 1;
    return run;
}

// -- The recovery: the session is refused, and the service refuses the silent logins while the
// message connection's logins show it accepts again (here at each step, faster than any loop). --

LoopRun RecoveryLoginsRefused(HandClock& clock, const LogCapture& log)
{
    SessionFixture session;
    std::atomic<bool> accepting{false};
    session.http.SetHandler([&](const FakeHttpTransport::Call& call) -> FakeHttpTransport::Reply {
        if (call.path == QLatin1String("login"))
            return {200, accepting ? kLoggedIn : R"({"returnCode":-905})"};
        return {200, kAnswered};
    });
    // A request meets -903 and the silent login is refused: the session is refused.
    TSessionStanding& standing = TSessionStanding::Instance();
    standing.Expired(standing.SessionSerial());
    standing.SilentLoginEnded(TSessionStanding::SilentLogin::Refused);
    return DriveRefusedSession(clock, log, session, accepting, RecoverRefusedSession);
}

// -- The refusal check: the service keeps refusing the sessions its logins open, while the start
// window asks every second whether it accepts again. --------------------------------------------

LoopRun RefusalCheckSessionsRefused(HandClock& clock, const LogCapture& log)
{
    SessionFixture session;
    std::atomic<bool> accepting{false};
    session.http.SetHandler([&](const FakeHttpTransport::Call& call) -> FakeHttpTransport::Reply {
        if (call.path == QLatin1String("login"))
            return {200, kLoggedIn};
        return {200, accepting ? kAnswered : kExpired};
    });
    // A request meets -903, and again after the silent login: the session is refused.
    TSessionStanding& standing = TSessionStanding::Instance();
    standing.Expired(standing.SessionSerial());
    standing.SilentLoginEnded(TSessionStanding::SilentLogin::Accepted);
    standing.Expired(standing.SessionSerial());
    return DriveRefusedSession(clock, log, session, accepting, CheckRefusedSession);
}

// -- The pushes held for the store: the store refuses them (its disk is full). ---------------

// The program's store of pushes, counting how often the receive thread offers it pushes.
class CountingStore final : public ITcpRecvStore {
public:
    int StorePushes(TTcpNewRecvThread& thread, const QList<TPushFrame>& pushes) override
    {
        ++offers;
        return store_.StorePushes(thread, pushes);
    }
    void StoreSentPersonMessage(TTcpNewRecvThread& thread, std::int32_t command, tagNewTcpSendMsgParam& record) override
    {
        store_.StoreSentPersonMessage(thread, command, record);
    }
    void StoreSentGroupMessage(TTcpNewRecvThread& thread, std::int32_t command, tagNewTcpSendMsgParam& record) override
    {
        store_.StoreSentGroupMessage(thread, command, record);
    }

    std::atomic<int> offers{0};

private:
    TTcpRecvStore store_{TPushServiceLookups{}};
};

// What the chat windows' band names while the store refuses: the system's words, or the full disk.
QString StoreRefusalTold()
{
    const QString reason = StoreRefusalReason();
    return reason.isEmpty() ? QStringLiteral("disk full") : reason;
}

LoopRun HeldPushesStoreFull(HandClock& clock, const LogCapture& log)
{
    LoopRun run;
    const LoggedInUser user;
    TdmOtherStore db(g_DataFolder);
    MsgStandin server;
    if (!db.OpenLocalDb() || !server.Started())
        return run;
    server.Control({{"op", "redeliver"}, {"on", true}});
    TcpConnOptions options;
    options.loginReadTimeoutMs = 5000;
    options.connectTimeoutMs = 3000;
    options.config = [port = server.standin.TcpPort()] {
        auto config = std::make_shared<tagConfigParam>();
        config->msghost = QStringLiteral("msg://127.0.0.1");
        config->msgport = port;
        return config;
    };
    TdmOtherTcp ctl(options);
    auto store = std::make_shared<CountingStore>();
    ctl.State()->SetRecvStore(store);
    ctl.State()->SetAuthCodeSource([&] {
        server.Control({{"op", "authcode"}, {"code", "CODE"}});
        return std::optional<TcpAuthCode>(TcpAuthCode{QStringLiteral("CODE"), 1234});
    });
    SetChatConnState(ctl.State());
    const auto unset = qScopeGuard([] { SetChatConnState(nullptr); });
    const auto logins = [&] { return server.CountEvents("login1", {{"ok", true}}); };
    const auto push = [&](const QString& text) {
        const QJsonObject msg{{"sender", "20001"}, {"content", QString::fromUtf8(BuildChatContentJson(text, {}, 0))}};
        return server.Control({{"op", "push"}, {"user", kUser}, {"command", 21001}, {"msg", msg}})["sequence"].toInt();
    };
    const auto acknowledged = [&](int sequence) {
        return server.CountEvents("heartbeat", {{"sequence", sequence}}) > 0;
    };
    ctl.StartTcpMsgService(0);
    if (!Pump([&] { return logins() == 1; })
        || !Pump([&, first = push(QStringLiteral("before"))] { return acknowledged(first); }))
        return run;

    testsupport::SetStoreFull(true);
    const int held = push(testsupport::PageFillingText());
    if (!Pump([] { return IncomingChatsHeld(); }))
        return run;
    TBackOff& backOff = ctl.State()->HeldPushesBackOff();
    int linesAtAMinute = -1;
    RunFor(clock, kFailingMs, 1000, [&](std::int64_t since) {
        const int before = store->offers;
        if (backOff.Due())
            Pump([&] { return !backOff.Due(); });
        for (int i = before; i < store->offers; ++i)
            run.triedAt.push_back(clock.NowMs());
        if (linesAtAMinute < 0 && since >= kMinuteMs)
            linesAtAMinute = log.Lines();
    });
    run.logLinesAfterFirstMinute = log.Lines() - linesAtAMinute;
    run.told = IncomingChatsHeld() && !acknowledged(held) ? StoreRefusalTold() : QString();
    run.cause = QStringLiteral("disk full");

    testsupport::SetStoreFull(false);
    const int offersAtEnd = store->offers;
    clock.Advance(backOff.WaitMs());
    run.cameBack = Pump([&] { return acknowledged(held); }) && !IncomingChatsHeld();
    run.triesAfterEnd = store->offers - offersAtEnd - 1 + logins() - 1 + int(backOff.Failing());
    return run;
}

// -- The user's own messages kept for the store: the store refuses them (its disk is full). ---

LoopRun OwnCopiesStoreFull(HandClock& clock, const LogCapture& log)
{
    LoopRun run;
    const LoggedInUser user;
    TdmOtherStore db(g_DataFolder);
    if (!db.OpenLocalDb())
        return run;
    testsupport::SetStoreFull(true);
    tagNewTcpSendMsgParam copy;
    copy.localChatId = QStringLiteral("own-1");
    copy.contentJson = QString::fromUtf8(BuildChatContentJson(testsupport::PageFillingText(), {}, 0));
    const TOwnMessageTarget target{QStringLiteral("p1"), 0, QStringLiteral("P"), false};
    if (StoreOutgoingChat(copy, target))
        return run;
    const TBackOff& backOff = OutgoingChatsBackOff();
    int linesAtAMinute = -1;
    RunFor(clock, kFailingMs, 1000, [&](std::int64_t since) {
        const int before = backOff.Failures(1);
        // The retry timer's round, as its tick runs it.
        RetryOutgoingChatsWhenDue();
        for (int i = before; i < backOff.Failures(1); ++i)
            run.triedAt.push_back(clock.NowMs());
        run.mostWaiting = std::max(run.mostWaiting, OutgoingChatsWaiting());
        if (linesAtAMinute < 0 && since >= kMinuteMs)
            linesAtAMinute = log.Lines();
    });
    run.waitingBound = 1;
    run.logLinesAfterFirstMinute = log.Lines() - linesAtAMinute;
    run.told = OutgoingChatWaiting(copy.localChatId) ? StoreRefusalTold() : QString();
    run.cause = QStringLiteral("disk full");

    testsupport::SetStoreFull(false);
    RunFor(clock, kMinuteMs, 1000, [&](std::int64_t) { RetryOutgoingChatsWhenDue(); });
    run.cameBack = OutgoingChatsWaiting() == 0;
    run.triesAfterEnd = backOff.Failures(1);
    return run;
}

// -- The own card the card collection's strip could not read: the service answers HTTP 500. --

LoopRun OwnCardServiceFailing(HandClock& clock, const LogCapture& log)
{
    LoopRun run;
    const LoggedInUser user;
    TRequestPace::Instance().Reset();
    FakeHttpTransport http;
    std::atomic<bool> failing{true};
    http.SetHandler([&](const FakeHttpTransport::Call& call) -> FakeHttpTransport::Reply {
        if (failing)
            return {500, "<html>busy</html>"};
        if (call.path == QLatin1String("getdefaultcard"))
            return {200, R"({"returnCode":0,"returnValue":{"cardid":"C1","alias":"a"}})"};
        return {200, R"({"returnCode":0,"returnValue":{"carddata":"<card/>"}})"};
    });
    const auto reads = [&] {
        const QList<FakeHttpTransport::Call> calls = http.Calls();
        return int(std::count_if(calls.cbegin(), calls.cend(), [](const FakeHttpTransport::Call& c) {
            return c.path == QLatin1String("getdefaultcard");
        }));
    };
    // The page's own read, as the collection's first load makes it, has failed.
    auto first = std::make_shared<tagDefaultCardRead>();
    const PostingOperation firstRead = CardOps::DefaultCardRead(first);
    firstRead->Resume();
    if (!firstRead->WaitFor(std::chrono::seconds(20)))
        return run;
    TDefaultCardRetry retry;
    retry.Told(first->code);
    // The strip's timer asks each second; a try may wait its turn in the request pace meanwhile.
    const auto tick = [&] {
        retry.TryWhenDue();
        Pump([&] { return !retry.Reading() || TRequestPace::Instance().Waiting() > 0; });
    };
    int linesAtAMinute = -1;
    const QStringList words{QStringLiteral("own card")};
    RunFor(clock, kFailingMs, 1000, [&](std::int64_t since) {
        tick();
        // The page's own three tries count too: the service sees them all.
        for (int i = int(run.triedAt.size()); i < reads(); ++i)
            run.triedAt.push_back(clock.NowMs());
        if (linesAtAMinute < 0 && since >= kMinuteMs)
            linesAtAMinute = log.Lines(words);
    });
    run.logLinesAfterFirstMinute = log.Lines(words) - linesAtAMinute;
    // The strip names the code's cause under "could not be read".
    run.told = retry.Failing() ? ErrorCodeText(retry.LastCode()) : QString();
    run.cause = QStringLiteral("500");

    failing = false;
    int cards = 0;
    QObject::connect(&retry, &TDefaultCardRetry::Read,
                     [&](int code, const QString& xml) { cards += code == 0 && !xml.isEmpty(); });
    const int atEnd = reads();
    RunFor(clock, kMinuteMs, 1000, [&](std::int64_t) { tick(); });
    run.cameBack = cards == 1 && !retry.Failing();
    run.triesAfterEnd = reads() - atEnd - 1;
    return run;
}

struct Loop {
    const char* name;
    LoopRun (*drive)(HandClock&, const LogCapture&);
};

const Loop kLoops[] = {
    {"MessageConnectionServerDown", MessageConnectionServerDown},
    {"SilentReloginSessionsDoNotLast", SilentReloginSessionsDoNotLast},
    {"RecoveryLoginsRefused", RecoveryLoginsRefused},
    {"RefusalCheckSessionsRefused", RefusalCheckSessionsRefused},
    {"HeldPushesStoreFull", HeldPushesStoreFull},
    {"OwnCopiesStoreFull", OwnCopiesStoreFull},
    {"OwnCardServiceFailing", OwnCardServiceFailing},
};

void PrintTo(const Loop& loop, std::ostream* out)
{
    *out << loop.name;
}

class SelfRetryLoops : public ::testing::TestWithParam<Loop> {
protected:
    void SetUp() override
    {
        TESV_NEED_TOOL("python3");
        FailPendingTcpMsgs();
    }
    void TearDown() override
    {
        FailPendingTcpMsgs();
        QCoreApplication::processEvents();
    }
    testsupport::ScopedDataFolder data_;
};

TEST_P(SelfRetryLoops, TriesAFewTimesAMinuteTellsOnceAndComesBackOnce)
{
    HandClock clock;
    LogCapture log;
    const LoopRun run = GetParam().drive(clock, log);
    ASSERT_FALSE(run.triedAt.empty()) << "the loop never tried";
    const std::int64_t start = run.triedAt.front();
    for (std::size_t i = 0; i < run.triedAt.size(); ++i) {
        if (run.triedAt[i] - start < kMinuteMs)
            continue;
        const auto inMinute = std::count_if(run.triedAt.begin() + std::ptrdiff_t(i), run.triedAt.end(),
                                            [&](std::int64_t t) { return t - run.triedAt[i] < kMinuteMs; });
        ASSERT_LE(inMinute, kMostTriesInAMinute) << "tries in the minute from " << (run.triedAt[i] - start) / 1000
                                                 << " s; " << run.triedAt.size() << " in all";
    }
    EXPECT_LE(run.logLinesAfterFirstMinute, kMostLogLines)
        << "log lines after the first minute, for " << run.triedAt.size() << " tries";
    EXPECT_TRUE(run.told.contains(run.cause)) << run.told.toStdString() << " lacks " << run.cause.toStdString();
    EXPECT_LE(run.mostWaiting, run.waitingBound);
    EXPECT_TRUE(run.cameBack) << "the loop did not come back once the failure ended";
    EXPECT_EQ(run.triesAfterEnd, 0) << "tries again after it came back";
}

INSTANTIATE_TEST_SUITE_P(Loops, SelfRetryLoops, ::testing::ValuesIn(kLoops),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace selfretry
}  // namespace
