// The program against a service that refuses the sessions it hands out: every call after a
// successful login is answered -903. One silent login, then the login window once; no call logs
// in by itself while the user has not logged in again (the check whether the service accepts
// again, a login every little while, is held off: its own tests are in sessionrecovery_test.cpp),
// and a login the service accepts brings the message connection back by itself.
#include "core/base/intlrules.h"
#include "core/text/fillliteral.h"
#include "core/text/restext.h"
#include "service/base/sessionrecovery.h"
#include "tests/app/loggedinprogram.h"
#include "work/facades/account.h"

#include <QJsonObject>

#include <thread>
#include <vector>

namespace {

class SessionRefused : public LoggedInProgram {
protected:
    SessionRefused() : LoggedInProgram({"--refuse-sessions"}) {}
    void SetUp() override
    {
        SetRefusalCheckMs(kHeldOffMs);
        LoggedInProgram::SetUp();
    }
    void TearDown() override
    {
        LoggedInProgram::TearDown();
        SetRefusalCheckMs(0);
    }
    static constexpr std::int64_t kHeldOffMs = 3'600'000;

    int Logins() const { return int(standin_.Bodies("login").size()); }
    void RefuseSessions(bool on) const { standin_.Admin("refusesessions", QJsonDocument(QJsonObject{{"on", on}})); }
    // The next login window is looked at, then closed by Escape as a user who does not log in.
    bool LookAtPromptAndClose()
    {
        const bool came = AnswerPrompt([this](TfrmLogin& d) {
            prompts_.push_back({d.TitleLabel()->text(), Start().UserNameLabel()->text(), Logins(),
                                d.LoginFrame()->NoticeLabel()->isVisible()
                                    && d.LoginFrame()->NoticeLabel()->text() == LoadResText(5014)});
            QTest::keyClick(&d, Qt::Key_Escape);
        });
        return came && PromptGone();
    }
    // Background calls at once, as the program's workers make them; a few, as each meets -903
    // (more would be a loop the stand-in tells).
    static void CallFromWorkers(int count)
    {
        std::vector<std::thread> workers;
        for (int i = 0; i < count; ++i)
            workers.emplace_back([] { CtrlGetUserinfo(); });
        for (std::thread& t : workers)
            t.join();
    }

    struct Prompt {
        QString title;
        QString account;  // what the start window showed meanwhile
        int logins;
        bool saysRefused;  // the prompt tells that the session of the user's login was refused
    };
    std::vector<Prompt> prompts_;
};

TEST_F(SessionRefused, OneSilentLoginOnePromptAndTheUsersLoginBringsEverythingBack)
{
    const QString account = FormatAccountText(QStringLiteral("demo@example.com"));
    const QString notConnected = FillLiteral(LoadResText(5012), {account});

    demoprogram::AnswerLoginAsDemo(driver_);
    QTest::mouseClick(Start().LoginLink(), Qt::LeftButton);
    ASSERT_TRUE(Start().LoggedIn());
    // Whichever call meets the refusal first (the clock, the message connection) asks.
    ASSERT_TRUE(LookAtPromptAndClose()) << "the login window came; logins: " << Logins();
    ASSERT_EQ(prompts_.size(), 1u);
    EXPECT_EQ(prompts_[0].title, LoadResText(5013));
    EXPECT_EQ(prompts_[0].account, notConnected);
    EXPECT_EQ(prompts_[0].logins, 2) << "the user's login and one silent login";
    EXPECT_FALSE(prompts_[0].saysRefused);

    CallFromWorkers(3);
    QCoreApplication::processEvents();
    EXPECT_EQ(OpenReloginDialog(), nullptr) << "the calls of one session ask once";
    EXPECT_EQ(Logins(), 2) << "no call logs in by itself now";
    EXPECT_EQ(Start().UserNameLabel()->text(), notConnected);
    ASSERT_TRUE(Start().ReloginLink()->isVisible());

    // The user logs in again while the service still refuses: asked again, once, saying why.
    QTest::mouseClick(Start().ReloginLink(), Qt::LeftButton);
    ASSERT_TRUE(LogInFromPrompt());
    ASSERT_TRUE(LookAtPromptAndClose()) << "asked again";
    ASSERT_EQ(prompts_.size(), 2u);
    EXPECT_EQ(prompts_[1].logins, 3) << "the user's login only";
    EXPECT_TRUE(prompts_[1].saysRefused);
    CallFromWorkers(3);
    EXPECT_EQ(Logins(), 3);

    // The service keeps sessions again: the login from the prompt brings the rest back.
    RefuseSessions(false);
    QTest::mouseClick(Start().ReloginLink(), Qt::LeftButton);
    ASSERT_TRUE(LogInFromPrompt());
    EXPECT_TRUE(WaitForEvents("login1", 1)) << "the message connection logged in by itself";
    EXPECT_TRUE(QTest::qWaitFor([&] { return Start().UserNameLabel()->text() == account; }, 5000))
        << Start().UserNameLabel()->text().toStdString();
    EXPECT_FALSE(Start().ReloginLink()->isVisible());
    EXPECT_EQ(Logins(), 4);
    EXPECT_EQ(prompts_.size(), 2u);
    EXPECT_EQ(OpenReloginDialog(), nullptr);
    EXPECT_TRUE(driver_.Unexpected().isEmpty()) << driver_.Unexpected().join(", ").toStdString();
}

}  // namespace
