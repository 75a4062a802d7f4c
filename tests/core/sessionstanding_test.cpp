// The one standing of the session for the whole program: when the silent logins stop and start
// again, and when the account shows as not connected.
#include "core/net/sessioncookie.h"
#include "core/net/sessionstanding.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <functional>

namespace {

using Step = TSessionStanding::ExpiryStep;

class SessionStanding : public ::testing::Test {
protected:
    void SetUp() override { standing.Reset(); }
    void TearDown() override { standing.Reset(); }
    std::uint64_t Serial() const { return standing.SessionSerial(); }

    TSessionStanding& standing = TSessionStanding::Instance();
};

// Once refused, an answer under the session takes the mark away (the service answers again),
// but a silent login comes only after the user's own: a service that answers some calls and
// refuses others gets no silent login per refusal.
TEST_F(SessionStanding, AnAnswerEndsTheRefusalButTheSilentLoginsWaitForTheUser)
{
    QSignalSpy changes(&standing, &TSessionStanding::RefusedChanged);
    QSignalSpy accepted(&standing, &TSessionStanding::LoginAccepted);
    standing.SilentLoginEnded(TSessionStanding::SilentLogin::Refused);
    ASSERT_TRUE(standing.Refused());
    const std::uint64_t refused = Serial();

    standing.Answered(refused - 1);
    EXPECT_TRUE(standing.Refused()) << "an earlier session's answer says nothing";
    standing.Answered(refused);
    EXPECT_FALSE(standing.Refused());
    ASSERT_EQ(changes.size(), 2);
    EXPECT_FALSE(changes.at(1).at(0).toBool());

    EXPECT_EQ(standing.Expired(refused), Step::GiveUp) << "no silent login";
    EXPECT_TRUE(standing.Refused());
    EXPECT_TRUE(standing.ExpiredInCurrentSession());
    EXPECT_FALSE(standing.UsersLoginRefused());

    standing.UserLoggedIn();
    EXPECT_EQ(accepted.size(), 2) << "the answer that ended the refusal, then the user's login";
    EXPECT_FALSE(standing.Refused());
    EXPECT_FALSE(standing.ExpiredInCurrentSession()) << "a new session";
    EXPECT_EQ(standing.Expired(refused), Step::Repeat) << "sent before the login";
    standing.Answered(Serial());
    EXPECT_EQ(standing.Expired(Serial()), Step::LogIn) << "the user's login lets the silent logins back";
}

TEST_F(SessionStanding, TheUsersLoginRefusedAtOnceIsToldAsSuch)
{
    standing.UserLoggedIn();
    EXPECT_EQ(standing.Expired(Serial()), Step::LogIn) << "an accepted standing mends an expiry silently";
    standing.SilentLoginEnded(TSessionStanding::SilentLogin::Refused);
    EXPECT_FALSE(standing.UsersLoginRefused()) << "refused after a silent login";
    standing.UserLoggedIn();
    EXPECT_EQ(standing.Expired(Serial()), Step::GiveUp);
    EXPECT_TRUE(standing.UsersLoginRefused());
}

// The service shows that it accepts again while it refuses: one recovery at a time, whose
// login opens a session still shown as refused; an answer under it ends the refusal as the
// user's login would (what failed reads again, the prompt goes), a refusal of it changes nothing.
TEST_F(SessionStanding, ARecoveryLogsInOnceAndItsFirstAnswerDecides)
{
    EXPECT_FALSE(standing.TakeRecovery()) << "nothing refused";
    standing.SilentLoginEnded(TSessionStanding::SilentLogin::Refused);
    ASSERT_TRUE(standing.Refused());
    QSignalSpy changes(&standing, &TSessionStanding::RefusedChanged);
    QSignalSpy accepted(&standing, &TSessionStanding::LoginAccepted);
    QSignalSpy lifted(&standing, &TSessionStanding::RefusalLifted);

    ASSERT_TRUE(standing.TakeRecovery());
    EXPECT_FALSE(standing.TakeRecovery()) << "one under way";
    const std::uint64_t refused = Serial();
    ASSERT_TRUE(standing.RecoveryLoggedIn());
    EXPECT_EQ(Serial(), refused + 1) << "a session of its own";
    EXPECT_TRUE(standing.Refused()) << "shown refused until an answer";
    EXPECT_EQ(standing.Expired(Serial()), Step::GiveUp) << "its refusal logs in no more";
    standing.RecoveryEnded();
    EXPECT_TRUE(standing.Refused());
    EXPECT_EQ(changes.size(), 0);

    ASSERT_TRUE(standing.TakeRecovery()) << "the next sign of the service gets its own";
    ASSERT_TRUE(standing.RecoveryLoggedIn());
    standing.Answered(Serial() - 1);
    EXPECT_TRUE(standing.Refused()) << "an answer under the refused session is no sign of this one";
    standing.Answered(Serial());
    standing.RecoveryEnded();
    EXPECT_FALSE(standing.Refused());
    ASSERT_EQ(changes.size(), 1);
    EXPECT_FALSE(changes.at(0).at(0).toBool());
    EXPECT_EQ(accepted.size(), 1);
    EXPECT_EQ(lifted.size(), 1);
    EXPECT_FALSE(standing.TakeRecovery()) << "nothing refused";
    EXPECT_EQ(standing.Expired(Serial()), Step::GiveUp) << "the silent logins still wait for the user";
}

// The user logs in while a recovery logs in: the session is the user's, and the recovery's
// login changes nothing.
TEST_F(SessionStanding, TheUsersLoginDuringARecoveryKeepsItsSession)
{
    standing.SilentLoginEnded(TSessionStanding::SilentLogin::Refused);
    ASSERT_TRUE(standing.TakeRecovery());
    QSignalSpy lifted(&standing, &TSessionStanding::RefusalLifted);
    standing.UserLoggedIn();
    const std::uint64_t users = Serial();
    EXPECT_FALSE(standing.RecoveryLoggedIn());
    standing.RecoveryEnded();
    EXPECT_EQ(Serial(), users);
    standing.Answered(users);
    EXPECT_EQ(standing.Current(), TSessionStanding::Standing::Accepted);
    EXPECT_EQ(lifted.size(), 0) << "the user's own login is no lift by the service";
}

// A login's session cookie is installed with the serial it opens. A silent login answered after
// the user's (a recovery, or the mending of an expiry begun under the session before) is stale:
// the user's session stays in use, whatever the late answer carried.
TEST_F(SessionStanding, ASilentLoginAnsweredAfterTheUsersKeepsTheUsersCookie)
{
    const QByteArray users = "JSESSIONID=USER; Path=/";
    const QByteArray late = "JSESSIONID=LATE; Path=/";
    struct Case {
        const char* name;
        std::function<void(TSessionStanding&)> lateAnswer;
    };
    const Case cases[] = {{"recovery",
                           [&](TSessionStanding& s) {
                               EXPECT_FALSE(s.RecoveryLoggedIn(late));
                               s.RecoveryEnded();
                           }},
                          {"expiry mended", [&](TSessionStanding& s) {
                               s.SilentLoginEnded(TSessionStanding::SilentLogin::Accepted, late, s.SessionSerial() - 1);
                           }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        standing.Reset();
        SetSessionCookie("JSESSIONID=BEFORE");
        standing.SilentLoginEnded(TSessionStanding::SilentLogin::Refused);
        ASSERT_TRUE(standing.TakeRecovery());
        standing.UserLoggedIn(users);
        const std::uint64_t serial = Serial();
        c.lateAnswer(standing);
        EXPECT_EQ(SessionCookie(), users);
        EXPECT_EQ(Serial(), serial);
        EXPECT_EQ(standing.Current(), TSessionStanding::Standing::OnTrial);
        standing.RecoveryEnded();
    }
    ClearSessionCookie();
}

// Answered in time, each login's cookie is the one in use, with the serial it opened.
TEST_F(SessionStanding, ALoginAnsweredInTimeInstallsItsCookie)
{
    const std::uint64_t before = Serial();
    standing.SilentLoginEnded(TSessionStanding::SilentLogin::Accepted, QByteArray("JSESSIONID=SILENT"), before);
    EXPECT_EQ(SessionCookie(), QByteArray("JSESSIONID=SILENT"));
    EXPECT_EQ(Serial(), before + 1);
    standing.SilentLoginEnded(TSessionStanding::SilentLogin::Refused);
    ASSERT_TRUE(standing.TakeRecovery());
    EXPECT_TRUE(standing.RecoveryLoggedIn(QByteArray("JSESSIONID=RECOVERY")));
    standing.RecoveryEnded();
    EXPECT_EQ(SessionCookie(), QByteArray("JSESSIONID=RECOVERY"));
    standing.UserLoggedIn(QByteArray("JSESSIONID=USER"));
    EXPECT_EQ(SessionCookie(), QByteArray("JSESSIONID=USER"));
    standing.UserLoggedIn();
    EXPECT_EQ(SessionCookie(), QByteArray("JSESSIONID=USER")) << "an answer without a cookie keeps the one in use";
    ClearSessionCookie();
}

}  // namespace
