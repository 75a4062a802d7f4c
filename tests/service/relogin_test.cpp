#include "core/base/log.h"
#include "core/base/paths.h"
#include "core/data/userinfo.h"
#include "core/net/serviceaddress.h"
#include "core/net/sessioncookie.h"
#include "core/net/sessionstanding.h"
#include "service/account/loginmethod.h"
#include "service/base/jsonfields.h"
#include "service/base/sessionlogin.h"
#include "tests/common/fakehttptransport.h"
#include "tests/common/handclock.h"
#include "tests/common/standin.h"
#include "tests/common/testsupport.h"

#include <QDir>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <atomic>
#include <numeric>
#include <thread>
#include <vector>

namespace {

struct UserInfoReply {
    QString username;
    QStringList mobiles;
};

// The smallest method that needs a session.
class TWhoAmIMethod : public TMethodOf<UserInfoReply> {
public:
    TWhoAmIMethod() : TMethodOf("getuserinfo", QString()) {}

protected:
    std::unique_ptr<UserInfoReply> Parse(const Json::Value& v) override
    {
        return std::make_unique<UserInfoReply>(UserInfoReply{GetText(v, "username"), GetList(v, "mobiles")});
    }
};

class ReloginTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(standin.Started());
        SetServerUrl(standin.BaseUrl());
        ClearSessionCookie();
        ClearSessionLogin();
        g_UserInfo.Clear();
        TSessionStanding::Instance().Reset();
        // Counted on the thread that refused: the threads of a test may all refuse at once.
        QObject::connect(
            &TSessionStanding::Instance(), &TSessionStanding::RefusedChanged, &listener,
            [this](bool refused) { ++(refused ? refusals : lifts); }, Qt::DirectConnection);
    }
    void TearDown() override
    {
        QObject::disconnect(&TSessionStanding::Instance(), nullptr, &listener, nullptr);
        ClearSessionCookie();
        ClearSessionLogin();
        g_UserInfo.Clear();
        TSessionStanding::Instance().Reset();
        g_PrintLog = 0;
    }

    // What the login window does after a successful login.
    int Login(const QString& aid = "demo", const QString& password = "demo123")
    {
        tagLoginParam p;
        p.aid = aid;
        p.password = password;
        p.version = ClientVersionText();
        TLoginMethod m;
        m.Params = &p;
        if (!m.Execute())
            return -404505;
        if (m.GetReturnCode() >= 0) {
            auto item = m.GetItem(0);
            tagLoginParam user = *item;
            user.aid = aid;
            g_UserInfo.Set(user);
            SetSessionLogin(p);
        }
        return m.GetReturnCode();
    }

    // A login the user started, as the login window's thread reports it.
    int UserLogin()
    {
        const int code = Login();
        if (code >= 0)
            TSessionStanding::Instance().UserLoggedIn();
        return code;
    }

    int Logins() const { return int(standin.Bodies("login").size()); }
    static int WhoAmI()
    {
        TWhoAmIMethod m;
        return m.Execute() ? m.GetReturnCode() : -404505;
    }
    void RefuseSessions(bool on) const { standin.Admin("refusesessions", QJsonDocument(QJsonObject{{"on", on}})); }

    QObject listener;
    std::atomic<int> refusals{0};
    std::atomic<int> lifts{0};
    testsupport::TempHome home;
    testsupport::Standin standin;
};

TEST_F(ReloginTest, LoginKeepsTheSessionCookieAndReadsTheReply)
{
    tagLoginParam p;
    p.aid = "demo";
    p.password = "demo123";
    p.version = ClientVersionText();
    TLoginMethod m;
    m.Params = &p;
    ASSERT_TRUE(m.Execute());
    EXPECT_EQ(m.GetReturnCode(), 0);
    auto item = m.GetItem(0);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->userid, "10001");
    EXPECT_EQ(item->name, "演示用户");
    EXPECT_TRUE(item->password.isEmpty());
    EXPECT_TRUE(SessionCookie().startsWith("JSESSIONID="));
    EXPECT_EQ(standin.Bodies("login").at(0),
              R"({"aid":"demo","lang":0,"password":"demo123","type":0,"version":"4.5.0.8.11.100"})"
              "\n");
}

// The silent re-login looks at the login's code alone: an answer without the account it signs in
// is accepted all the same, and a refusal is refused whatever it carries.
TEST_F(ReloginTest, TheSilentLoginReadsOnlyTheCode)
{
    using SilentLogin = TSessionStanding::SilentLogin;
    const std::pair<const char*, SilentLogin> answers[] = {
        {R"({"returnCode":0,"returnValue":{"name":"演示用户"}})", SilentLogin::Accepted},
        {R"({"returnCode":0,"returnValue":{"userid":null}})", SilentLogin::Accepted},
        {R"({"returnCode":0})", SilentLogin::Accepted},
        {R"({"returnCode":0,"returnValue":[]})", SilentLogin::Accepted},
        {R"({"returnCode":100})", SilentLogin::Accepted},
        {R"({"returnCode":-905,"returnValue":{"userid":"10001"}})", SilentLogin::Refused},
    };
    ASSERT_EQ(Login(), 0);
    for (const auto& [answer, outcome] : answers) {
        SCOPED_TRACE(answer);
        standin.Script("login", answer);
        EXPECT_EQ(ReloginWithSessionPassword().outcome, outcome);
    }
}

TEST_F(ReloginTest, ExpiredSessionLogsInOnceAndRepeatsTheRequest)
{
    ASSERT_EQ(Login(), 0);
    const QByteArray first = SessionCookie();
    standin.Admin("expire");
    TWhoAmIMethod m;
    ASSERT_TRUE(m.Execute());
    EXPECT_EQ(m.GetReturnCode(), 0);
    EXPECT_EQ(m.GetItem(0)->username, "demo");
    EXPECT_EQ(Logins(), 2);
    EXPECT_NE(SessionCookie(), first);
    EXPECT_EQ(standin.Bodies("getuserinfo").size(), 2);
}

TEST_F(ReloginTest, ASecondExpiryIsReturnedAsItIs)
{
    ASSERT_EQ(Login(), 0);
    standin.Admin("expire");
    standin.Script("getuserinfo", R"({"returnCode":-903})", 2);
    TWhoAmIMethod m;
    ASSERT_TRUE(m.Execute());
    EXPECT_EQ(m.GetReturnCode(), -903);
    EXPECT_EQ(Logins(), 2) << "one re-login, never a second";
}

TEST_F(ReloginTest, LoginItselfIsNeverLoggedInAgain)
{
    ASSERT_EQ(Login(), 0);
    standin.Script("login", R"({"returnCode":-903})");
    EXPECT_EQ(Login(), -903);
    EXPECT_EQ(Logins(), 2);
}

TEST_F(ReloginTest, NoSessionPasswordOrAnotherAccountMeansNoLogin)
{
    ASSERT_EQ(Login(), 0);
    standin.Admin("expire");
    ClearSessionLogin();
    TWhoAmIMethod m;
    ASSERT_TRUE(m.Execute());
    EXPECT_EQ(m.GetReturnCode(), -903);
    EXPECT_EQ(Logins(), 1);

    tagLoginParam other;
    other.aid = "someone-else";
    other.password = "x";
    SetSessionLogin(other);
    ASSERT_TRUE(m.Execute());
    EXPECT_EQ(m.GetReturnCode(), -903);
    EXPECT_EQ(Logins(), 1) << "a password is only used for its own account";
}

TEST_F(ReloginTest, TwoThreadsMeetingAnExpiredSessionLogInOnce)
{
    ASSERT_EQ(Login(), 0);
    standin.Admin("expire");
    int codes[2] = {1, 1};
    std::thread a([&] {
        TWhoAmIMethod m;
        m.Execute();
        codes[0] = m.GetReturnCode();
    });
    std::thread b([&] {
        TWhoAmIMethod m;
        m.Execute();
        codes[1] = m.GetReturnCode();
    });
    a.join();
    b.join();
    EXPECT_EQ(codes[0], 0);
    EXPECT_EQ(codes[1], 0);
    EXPECT_EQ(Logins(), 2);
}

TEST_F(ReloginTest, MalformedAndDroppedRepliesFailCleanly)
{
    ASSERT_EQ(Login(), 0);
    const QByteArray scripts[] = {
        R"({"path":"getuserinfo","raw":"{\"returnCode\":0,\"returnValue\":{\"username\":"})",
        R"({"path":"getuserinfo","raw":"<html>busy</html>"})",
        R"({"path":"getuserinfo","status":500,"reply":{"returnCode":0}})",
        R"({"path":"getuserinfo","raw":"{\"returnCode\":0,\"returnValue\":{\"mobiles\":\"not a list\"}}"})",
        // Last: libcurl retries a request once on a fresh connection when a kept-alive one
        // dies before answering, so the drop is scripted for both tries.
        R"({"path":"getuserinfo","drop":true,"times":2})",
    };
    for (const QByteArray& s : scripts) {
        standin.Admin("script", QJsonDocument::fromJson(s));
        TWhoAmIMethod m;
        EXPECT_FALSE(m.Execute()) << s.toStdString();
        EXPECT_EQ(m.GetReturnCode(), -10000);
    }
}

TEST_F(ReloginTest, TheLogNeverHoldsThePassword)
{
    QDir().mkpath(LogFolder());
    g_PrintLog = 1;
    ASSERT_EQ(Login("demo", "demo123"), 0);
    standin.Admin("expire");
    TWhoAmIMethod m;
    ASSERT_TRUE(m.Execute());
    const QByteArray log = testsupport::ReadFile(LogFolder() + "tesvariPersonClient.txt");
    EXPECT_TRUE(log.contains("method:login"));
    EXPECT_TRUE(log.contains("result:"));
    EXPECT_FALSE(log.contains("demo123"));
    EXPECT_FALSE(log.contains(SessionCookie().mid(11, 16)));
}

// A service that does not keep the sessions it hands out answers the repeat after the silent
// login with -903 again: one silent login for the program, then only the user logs in again.
TEST_F(ReloginTest, ARepeatRefusedAgainEndsTheSilentLoginsUntilTheUserLogsIn)
{
    ASSERT_EQ(UserLogin(), 0);
    RefuseSessions(true);
    for (int call = 0; call < 5; ++call)
        EXPECT_EQ(WhoAmI(), -903) << call;
    EXPECT_EQ(Logins(), 2) << "the user's login and one silent login, whatever the calls after it";
    EXPECT_EQ(standin.Bodies("getuserinfo").size(), 6) << "one repeat, for the call that logged in";
    EXPECT_TRUE(TSessionStanding::Instance().Refused());
    EXPECT_EQ(refusals, 1);
}

TEST_F(ReloginTest, ManyCallersMeetingTheExpiryWaitOnOneLoginAndTheRefusalIsToldOnce)
{
    ASSERT_EQ(UserLogin(), 0);
    RefuseSessions(true);
    // Each meets -903 twice: more callers would be a loop the stand-in tells.
    constexpr int kCallers = 3;
    std::vector<int> codes(kCallers, 1);
    std::vector<std::thread> callers;
    for (int i = 0; i < kCallers; ++i)
        callers.emplace_back([&codes, i] { codes[size_t(i)] = WhoAmI(); });
    for (std::thread& t : callers)
        t.join();
    for (int i = 0; i < kCallers; ++i)
        EXPECT_EQ(codes[size_t(i)], -903) << i;
    EXPECT_EQ(Logins(), 2);
    EXPECT_LE(standin.Bodies("getuserinfo").size(), 2 * kCallers) << "each call repeated once at most";
    EXPECT_EQ(refusals, 1);
}

TEST_F(ReloginTest, ARefusedSilentLoginEndsTheSilentLoginsToo)
{
    ASSERT_EQ(UserLogin(), 0);
    standin.Admin("expire");
    standin.Script("login", R"({"returnCode":-905,"returnValue":{"tries":1}})");
    EXPECT_EQ(WhoAmI(), -903);
    EXPECT_EQ(WhoAmI(), -903);
    EXPECT_EQ(Logins(), 2);
    EXPECT_EQ(refusals, 1);
}

TEST_F(ReloginTest, AnUnansweredSilentLoginIsTriedAgainByTheNextCall)
{
    ASSERT_EQ(UserLogin(), 0);
    standin.Admin("expire");
    standin.Admin("script", QJsonDocument::fromJson(R"({"path":"login","status":503,"raw":""})"));
    EXPECT_EQ(WhoAmI(), -903);
    EXPECT_FALSE(TSessionStanding::Instance().Refused()) << "no answer is no refusal";
    EXPECT_EQ(WhoAmI(), 0);
    EXPECT_EQ(Logins(), 3);
    EXPECT_EQ(refusals, 0);
}

// A service whose sessions end right after each silent login, or whose login never answers: a
// call a second for five minutes makes a few silent logins a minute at most, each waiting longer
// than the one before up to the ceiling; within the pause the call's -903 stands. The user's own
// login starts the pauses afresh. The service is a scripted one: five minutes of the hand clock
// pass in seconds, and the stand-in would count its minutes by the wall clock.
TEST_F(ReloginTest, SilentLoginsAgainAndAgainComeAFewTimesAMinute)
{
    struct Case {
        const char* name;
        bool unanswered;
    } cases[] = {{"sessions end after each login", false}, {"the login never answers", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::HandClock clock;
        testsupport::FakeHttpTransport service;
        std::atomic<int> logins{0};
        std::atomic<bool> fresh{false};
        std::atomic<bool> loginAnswers{true};
        service.SetHandler(
            [&](const testsupport::FakeHttpTransport::Call& call) -> testsupport::FakeHttpTransport::Reply {
                if (call.path == QLatin1String("login")) {
                    ++logins;
                    if (!loginAnswers)
                        return {503, {}};
                    fresh = true;
                    return {200, R"({"returnCode":0,"returnValue":{"userid":"10001","username":"demo"}})"};
                }
                return {200,
                        fresh.exchange(false) ? R"({"returnCode":0,"returnValue":{"username":"demo"}})"
                                              : R"({"returnCode":-903})"};
            });
        const auto Logins = [&] { return logins.load(); };
        ASSERT_EQ(UserLogin(), 0);
        // The session of the user's login ends too.
        fresh = false;
        loginAnswers = !c.unanswered;
        const int start = Logins();
        std::vector<int> perMinute;
        int answered = 0;
        for (int second = 0; second < 300; ++second) {
            answered += WhoAmI() == 0;
            clock.Advance(1000);
            if (second % 60 == 59)
                perMinute.push_back(Logins() - start - std::accumulate(perMinute.begin(), perMinute.end(), 0));
        }
        ASSERT_EQ(perMinute.size(), 5u);
        EXPECT_LE(perMinute[0], 6);
        for (std::size_t minute = 1; minute < perMinute.size(); ++minute)
            EXPECT_LE(perMinute[minute], 3) << "minute " << minute + 1;
        EXPECT_GE(perMinute[4], 2) << "still tried, a few times a minute";
        EXPECT_EQ(answered, c.unanswered ? 0 : Logins() - start);
        EXPECT_FALSE(TSessionStanding::Instance().Refused());
        if (c.unanswered)
            continue;  // the login stays unanswered
        ASSERT_EQ(UserLogin(), 0);
        fresh = false;
        EXPECT_EQ(WhoAmI(), 0) << "after the user's login a silent login goes at once";
    }
}

// After a refusal the user's login is on trial: refused again it asks the user again, at once
// and without a silent login; accepted, an expiry later is mended silently as before.
TEST_F(ReloginTest, TheUsersLoginAfterARefusalDecidesByItsFirstAnswer)
{
    ASSERT_EQ(UserLogin(), 0);
    RefuseSessions(true);
    EXPECT_EQ(WhoAmI(), -903);
    ASSERT_EQ(refusals, 1);

    ASSERT_EQ(UserLogin(), 0);
    EXPECT_FALSE(TSessionStanding::Instance().Refused());
    EXPECT_EQ(lifts, 1);
    EXPECT_EQ(WhoAmI(), -903);
    EXPECT_EQ(WhoAmI(), -903);
    EXPECT_EQ(Logins(), 3) << "no silent login after the user's refused one";
    EXPECT_EQ(refusals, 2) << "told once again";

    RefuseSessions(false);
    ASSERT_EQ(UserLogin(), 0);
    EXPECT_EQ(WhoAmI(), 0);
    EXPECT_EQ(TSessionStanding::Instance().Current(), TSessionStanding::Standing::Accepted);
    standin.Admin("expire");
    EXPECT_EQ(WhoAmI(), 0) << "a session that merely expired is mended silently again";
    EXPECT_EQ(Logins(), 5);
    EXPECT_EQ(refusals, 2);
}

TEST_F(ReloginTest, LoggingOutForgetsTheRefusal)
{
    ASSERT_EQ(UserLogin(), 0);
    RefuseSessions(true);
    EXPECT_EQ(WhoAmI(), -903);
    ASSERT_TRUE(TSessionStanding::Instance().Refused());
    TSessionStanding::Instance().Reset();
    EXPECT_FALSE(TSessionStanding::Instance().Refused());
    EXPECT_EQ(lifts, 1);
}

}  // namespace
