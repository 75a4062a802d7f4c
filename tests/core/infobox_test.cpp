#include "core/base/globals.h"
#include "core/net/sessionstanding.h"
#include "core/text/infobox.h"
#include "core/text/relogin.h"
#include "tests/core/infobox_prompter.h"

#include <gtest/gtest.h>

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
        SetReloginPrompt([this] { ++shown; });
    }
    void TearDown() override
    {
        SetReloginPrompt(nullptr);
        LastMethodResult = 0;
    }
    int shown = 0;
};

TEST_F(InfoBoxRelogin, OnlyAnExpiredSessionOpensTheLoginDialog)
{
    const struct {
        int code;
        int shown;
    } cases[] = {{-903, 1}, {-904, 0}, {0, 0}, {-404505, 0}, {903, 0}};
    for (const auto& c : cases) {
        shown = 0;
        LastMethodResult = c.code;
        ReloginIfSessionExpired();
        EXPECT_EQ(shown, c.shown) << c.code;
        EXPECT_EQ(LastMethodResult.load(), c.code) << "the code is left for the next operation";
    }
}

TEST_F(InfoBoxRelogin, EachCallAfterAnExpiredSessionAsksAgain)
{
    LastMethodResult = -903;
    ReloginIfSessionExpired();
    ReloginIfSessionExpired();
    EXPECT_EQ(shown, 2);
}

TEST_F(InfoBoxRelogin, NothingHappensBeforeTheShellInstallsThePrompt)
{
    SetReloginPrompt(nullptr);
    LastMethodResult = -903;
    ReloginIfSessionExpired();
    EXPECT_EQ(shown, 0);
}

TEST_F(InfoBoxRelogin, APromptMayReplaceItselfWhileItRuns)
{
    int second = 0;
    SetReloginPrompt([&] {
        ++shown;
        SetReloginPrompt([&] { ++second; });
    });
    LastMethodResult = -903;
    ReloginIfSessionExpired();
    ReloginIfSessionExpired();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(second, 1);
}

// A window's failure and the service's refusal may both ask while the login window shows: the
// user answers one.
TEST_F(InfoBoxRelogin, APromptNeverOpensOverItself)
{
    SetReloginPrompt([this] {
        ++shown;
        ReloginIfSessionExpired(-903);
        ShowReloginPrompt();
    });
    ReloginIfSessionExpired(-903);
    EXPECT_EQ(shown, 1);
    ShowReloginPrompt();
    EXPECT_EQ(shown, 2) << "once closed, it opens again";
}

// The login given in the prompt may be refused at once: the prompt shows again, and the refusal
// told afterwards asks nothing more. A later refusal asks once.
TEST_F(InfoBoxRelogin, ARefusalAsksOnceAndALoginRefusedInThePromptAsksAgain)
{
    TSessionStanding& standing = TSessionStanding::Instance();
    standing.Reset();
    const auto refuseTheUsersLogin = [&standing] {
        standing.UserLoggedIn();
        standing.Expired(standing.SessionSerial());
    };
    standing.SilentLoginEnded(TSessionStanding::SilentLogin::Refused);
    SetReloginPrompt([&] {
        if (++shown == 1)
            refuseTheUsersLogin();
    });
    AskLoginAfterRefusal();
    EXPECT_EQ(shown, 2);
    AskLoginAfterRefusal();
    EXPECT_EQ(shown, 2) << "shown for this refusal already";

    refuseTheUsersLogin();
    AskLoginAfterRefusal();
    AskLoginAfterRefusal();
    EXPECT_EQ(shown, 3);
    standing.Reset();
    AskLoginAfterRefusal();
    EXPECT_EQ(shown, 3) << "nothing is refused";
}

}  // namespace
