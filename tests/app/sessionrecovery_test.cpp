// The service refuses the session for a while and then takes it again, the re-login prompt left
// alone: once the message connection has logged in again, one silent login brings the account
// back, the prompt goes and what failed meanwhile reads again. A login of the message
// connection while the service still refuses costs one silent login and changes nothing.
#include "cards/collection/fmquorel.h"
#include "core/base/intlrules.h"
#include "core/text/fillliteral.h"
#include "core/text/restext.h"
#include "shell/areas/arearegistry.h"
#include "shell/controls/liststate.h"
#include "tests/app/loggedinprogram.h"
#include "work/facades/account.h"

#include <QJsonObject>

#include <thread>

namespace session_recovery {

constexpr int kNotConnectedText = 5012;

class SessionRecovery : public LoggedInProgram {
protected:
    SessionRecovery() : LoggedInProgram({"--demo-conversations"}) {}

    void RefuseSessions(bool on) const { standin_.Admin("refusesessions", QJsonDocument(QJsonObject{{"on", on}})); }
    int Logins() const { return int(standin_.Bodies("login").size()); }
    int Probes() const { return int(standin_.Bodies("getuserinfo").size()); }
    int MessageLogins() { return CountEvents(QStringLiteral("login1")) + CountEvents(QStringLiteral("login2")); }
    // The message server closes the connection; the program's connection logs in again.
    bool MessageConnectionLogsInAgain()
    {
        const int before = MessageLogins();
        standin_.TcpControl({{"op", "drop"}, {"user", kDemoUser}});
        return QTest::qWaitFor([&] { return MessageLogins() > before; }, 30000);
    }
    TfmQuorel* Cards() { return dynamic_cast<TfmQuorel*>(Main().AreaFrame(area::kCards)); }
    bool ShowsConnected() { return Start().UserNameLabel()->text() == demoAccount_; }

    const QString demoAccount_ = FormatAccountText(QStringLiteral("demo@example.com"));
    const QString notConnected_ = FillLiteral(LoadResText(kNotConnectedText), {demoAccount_});
};

TEST_F(SessionRecovery, TheMessageConnectionsLoginAfterTheRefusalBringsTheAccountBackWithOneLogin)
{
    ASSERT_NO_FATAL_FAILURE(LogIn());
    QTest::mouseClick(Start().AreaImage(area::kCards), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Main().isVisible() && Cards(); }, 20000));

    RefuseSessions(true);
    // A background call meets -903, logs in silently and meets it again.
    std::thread([] { CtrlGetUserinfo(); }).join();
    ASSERT_TRUE(QTest::qWaitFor([] { return OpenReloginDialog() != nullptr; }, 20000)) << "the prompt came";
    ASSERT_TRUE(QTest::qWaitFor([&] { return Start().UserNameLabel()->text() == notConnected_; }, 5000));
    // The folders read while refused: the list tells the failure.
    QTest::mouseClick(Cards()->FoldersButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Cards()->FolderListState()->Shown() == ListRead::Failed; }, 20000));

    // Still refusing: the connection's login earns one silent login, whose session is refused.
    int logins = Logins();
    int probes = Probes();
    ASSERT_TRUE(MessageConnectionLogsInAgain());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Probes() > probes; }, 20000)) << "the recovery's session was tried";
    EXPECT_EQ(Logins(), logins + 1);
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Start().UserNameLabel()->text(), notConnected_);
    EXPECT_TRUE(Main().ReloginLink()->isVisibleTo(Main().UserPanel()));
    EXPECT_NE(OpenReloginDialog(), nullptr) << "the prompt waits on";
    EXPECT_EQ(Cards()->FolderListState()->Shown(), ListRead::Failed);
    EXPECT_EQ(Logins(), logins + 1) << "no second silent login for that one";

    // The service keeps sessions again; nothing asks until the connection logs in.
    RefuseSessions(false);
    logins = Logins();
    ASSERT_TRUE(MessageConnectionLogsInAgain());
    EXPECT_TRUE(QTest::qWaitFor([&] { return ShowsConnected(); }, 20000))
        << Start().UserNameLabel()->text().toStdString();
    EXPECT_TRUE(PromptGone()) << "the prompt went with the mark";
    EXPECT_FALSE(Main().ReloginLink()->isVisibleTo(Main().UserPanel()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Cards()->FolderListState()->Shown() == ListRead::Rows; }, 20000))
        << "the folders read again: " << Cards()->FolderListState()->TextLabel()->text().toStdString();
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Logins(), logins + 1) << "one silent login for the recovery";
    EXPECT_TRUE(ShowsConnected());
    EXPECT_TRUE(driver_.Unexpected().isEmpty()) << driver_.Unexpected().join(", ").toStdString();
}

}  // namespace session_recovery
