#include "core/base/globals.h"
#include "core/net/sessionstanding.h"
#include "core/text/infobox.h"
#include "core/text/relogin.h"
#include "tests/core/infobox_prompter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(InfoBox, PassesTheBoxThroughAndReturnsTheAnswer)
{
    for (const int answer : {1, 2}) {
        RecordingPrompter prompter(answer);
        EXPECT_EQ(ShowInfoBox(nullptr, "", "会话超时，请重新登录", 5), answer);
        ASSERT_EQ(prompter.boxes.size(), 1);
        EXPECT_EQ(prompter.boxes[0].owner, nullptr);
        EXPECT_EQ(prompter.boxes[0].title, "");
        EXPECT_EQ(prompter.boxes[0].text, "会话超时，请重新登录");
        EXPECT_EQ(prompter.boxes[0].buttons, 5);
    }
}

TEST(InfoBox, WithoutAPresenterEveryQuestionIsCancelled)
{
    SetPrompter(nullptr);
    EXPECT_EQ(ShowInfoBox(nullptr, "t", "x", 1), 2);
}

class InfoBoxRelogin : public ::testing::Test {
protected:
    void SetUp() override
    {
        standing.Reset();
        SetReloginPrompt([this](const ReloginRequest& request) { asked.push_back(request); });
    }
    void TearDown() override
    {
        SetReloginPrompt(nullptr);
        standing.Reset();
        LastMethodResult = 0;
    }
    // A request of the current session met -903, and it stood.
    void ExpireTheSession() { standing.Expired(standing.SessionSerial()); }
    // The service refused the session of a login the user gave.
    void RefuseTheUsersLogin()
    {
        standing.UserLoggedIn();
        standing.Expired(standing.SessionSerial());
    }
    int Shown() const { return int(asked.size()); }

    TSessionStanding& standing = TSessionStanding::Instance();
    std::vector<ReloginRequest> asked;
};

TEST_F(InfoBoxRelogin, OnlyAnExpiredSessionOpensTheLoginDialog)
{
    const struct {
        int code;
        int shown;
    } cases[] = {{-904, 0}, {0, 0}, {-404505, 0}, {903, 0}, {-903, 1}};
    ExpireTheSession();
    for (const auto& c : cases) {
        LastMethodResult = c.code;
        ReloginIfSessionExpired();
        EXPECT_EQ(Shown(), c.shown) << c.code;
        EXPECT_EQ(LastMethodResult.load(), c.code) << "the code is left for the next operation";
    }
    ASSERT_EQ(Shown(), 1);
    EXPECT_FALSE(asked[0].userAsked);
    EXPECT_FALSE(asked[0].usersLoginRefused);
}

// The calls one session refused ask once; a window that tells a failure of an earlier session
// after a new login asks nothing; the next session's refusal asks again.
TEST_F(InfoBoxRelogin, TheCallsOfOneSessionAskOnce)
{
    ExpireTheSession();
    for (int i = 0; i < 3; ++i)
        ReloginIfSessionExpired(-903);
    EXPECT_EQ(Shown(), 1);

    standing.UserLoggedIn();
    ReloginIfSessionExpired(-903);
    ReloginIfSessionExpired(-903);
    EXPECT_EQ(Shown(), 1) << "the failures were the earlier session's";

    ExpireTheSession();
    ReloginIfSessionExpired(-903);
    ReloginIfSessionExpired(-903);
    EXPECT_EQ(Shown(), 2);
}

TEST_F(InfoBoxRelogin, NothingHappensBeforeTheShellInstallsThePrompt)
{
    SetReloginPrompt(nullptr);
    ExpireTheSession();
    ReloginIfSessionExpired(-903);
    ShowReloginPrompt();
    AskLoginAfterRefusal();
    EXPECT_EQ(Shown(), 0);
}

TEST_F(InfoBoxRelogin, APromptMayReplaceItselfWhileItRuns)
{
    int second = 0;
    SetReloginPrompt([&](const ReloginRequest&) {
        asked.push_back({});
        SetReloginPrompt([&](const ReloginRequest&) { ++second; });
    });
    ShowReloginPrompt();
    ShowReloginPrompt();
    EXPECT_EQ(Shown(), 1);
    EXPECT_EQ(second, 1);
}

// The user's "Log in again" always asks, as the user's; it counts for the session, so the
// refusal told afterwards asks nothing more.
TEST_F(InfoBoxRelogin, TheUserAsksWheneverAndARefusalOncePerSession)
{
    ShowReloginPrompt();
    ShowReloginPrompt();
    ASSERT_EQ(Shown(), 2);
    EXPECT_TRUE(asked[0].userAsked && asked[1].userAsked);

    standing.SilentLoginEnded(TSessionStanding::SilentLogin::Refused);
    AskLoginAfterRefusal();
    EXPECT_EQ(Shown(), 2) << "asked in this session already";

    standing.UserLoggedIn();
    ExpireTheSession();
    ReloginIfSessionExpired(-903);
    EXPECT_EQ(Shown(), 3) << "another session";
    EXPECT_FALSE(asked[2].userAsked);
}

// A refusal asks once; when the login given in the prompt is accepted and its session refused,
// the next ask says so. Nothing refused, nothing asked.
TEST_F(InfoBoxRelogin, ARefusalAsksOnceAndALoginRefusedInThePromptAsksAgainSayingWhy)
{
    standing.SilentLoginEnded(TSessionStanding::SilentLogin::Refused);
    AskLoginAfterRefusal();
    AskLoginAfterRefusal();
    ReloginIfSessionExpired(-903);
    ASSERT_EQ(Shown(), 1);
    EXPECT_FALSE(asked[0].usersLoginRefused) << "the silent login's session";

    RefuseTheUsersLogin();
    AskLoginAfterRefusal();
    AskLoginAfterRefusal();
    ASSERT_EQ(Shown(), 2);
    EXPECT_TRUE(asked[1].usersLoginRefused);

    standing.Reset();
    AskLoginAfterRefusal();
    EXPECT_EQ(Shown(), 2) << "nothing is refused";
}

}  // namespace
