// The one standing of the session for the whole program: when the silent logins stop and start
// again, and when the account shows as not connected.
#include "core/net/sessionstanding.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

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
    EXPECT_EQ(accepted.size(), 1);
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

}  // namespace
