// The login window that comes up by itself when the service refuses the session renews the
// session of the account that is logged in: its conversations, cards and message connection
// stay that account's. Another account is reached by changing the account (log off, log in).
#include "chat/conversations/conversationmodel.h"
#include "chat/conversations/fmmessage.h"
#include "core/base/intlrules.h"
#include "core/text/fillliteral.h"
#include "core/text/restext.h"
#include "shell/areas/arearegistry.h"
#include "tests/app/loggedinprogram.h"
#include "tests/common/keyboardwalk.h"
#include "work/facades/account.h"

#include <QJsonObject>

#include <thread>

namespace {

constexpr int kNotConnectedText = 5012;

class ReloginAccount : public LoggedInProgram {
protected:
    ReloginAccount() : LoggedInProgram({"--demo-conversations"}) {}

    void RefuseSessions(bool on) const { standin_.Admin("refusesessions", QJsonDocument(QJsonObject{{"on", on}})); }
    // A background call, as the program's workers make them: it meets the refusal.
    static void CallFromWorker()
    {
        std::thread([] { CtrlGetUserinfo(); }).join();
    }
    QStringList LoginAccounts() const
    {
        QStringList accounts;
        for (const QByteArray& body : standin_.Bodies("login"))
            accounts << QJsonDocument::fromJson(body)["aid"].toString();
        return accounts;
    }
    QStringList MessageLoginUsers()
    {
        QStringList users;
        for (const QJsonValue& e : standin_.TcpControl({{"op", "events"}})["events"].toArray())
            if (e["type"].toString() == "login1" && e["ok"].toBool(true))
                users << e["user"].toVariant().toString();
        return users;
    }
    // The messages area on show, with the demo's conversation with 张三 (P3) listed.
    TConversationModel* OpenMessages()
    {
        QTest::mouseClick(Start().AreaImage(area::kMessages), Qt::LeftButton);
        if (!QTest::qWaitFor([&] { return Main().isVisible(); }, 5000))
            return nullptr;
        auto* frame = dynamic_cast<TfmMessage*>(Main().AreaFrame(area::kMessages));
        if (!frame)
            return nullptr;
        TConversationModel* rows = frame->Model();
        return QTest::qWaitFor([&] { return rows->FindRow(QStringLiteral("P3")) >= 0; }, 20000) ? rows : nullptr;
    }

    const QString demoAccount_ = FormatAccountText(QStringLiteral("demo@example.com"));
    const QString notConnected_ = FillLiteral(LoadResText(kNotConnectedText), {demoAccount_});
};

TEST_F(ReloginAccount, AnotherAccountTypedInThePromptLogsTheSessionsAccountBackIn)
{
    ASSERT_NO_FATAL_FAILURE(LogIn());
    TConversationModel* rows = OpenMessages();
    ASSERT_NE(rows, nullptr) << "the demo's conversations show";

    struct Seen {
        QString account;
        bool focusInPassword = false;
    } seen;
    RefuseSessions(true);
    CallFromWorker();
    // The user types 张三's account and password over what the prompt shows, and presses Enter.
    ASSERT_TRUE(AnswerPrompt([&](TfrmLogin& d) {
        TfmLogin& f = *d.LoginFrame();
        seen.account = f.LoginNameEdit()->text();
        seen.focusInPassword = f.PasswordEdit()->hasFocus();
        RefuseSessions(false);
        QTest::mouseClick(f.AccountTab()->UserNameLink(), Qt::LeftButton);
        QTest::mouseClick(f.AccountTab()->EmailLink(), Qt::LeftButton);
        QTest::mouseClick(f.LoginNameEdit(), Qt::LeftButton);
        QTest::keyClick(f.LoginNameEdit(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(f.LoginNameEdit(), QStringLiteral("zhangsan@example.com"));
        QTest::mouseClick(f.PasswordEdit(), Qt::LeftButton);
        QTest::keyClick(f.PasswordEdit(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(f.PasswordEdit(), QStringLiteral("demo123"));
        QTest::keyClick(f.PasswordEdit(), Qt::Key_Return);
    })) << "the login window came";
    EXPECT_EQ(seen.account.toStdString(), "demo@example.com");
    EXPECT_TRUE(seen.focusInPassword);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Start().ReloginLink()->isHidden(); }, 20000))
        << "logged in again: " << Start().UserNameLabel()->text().toStdString();

    EXPECT_EQ(Start().UserNameLabel()->text().toStdString(), demoAccount_.toStdString());
    EXPECT_EQ(g_UserInfo.UserId().toStdString(), kDemoUser);
    EXPECT_EQ(LoginAccounts().join(' ').toStdString(), "demo@example.com demo@example.com demo@example.com")
        << "the user's login, the silent one, the prompt's";
    const QStringList messageLogins = MessageLoginUsers();
    EXPECT_FALSE(messageLogins.isEmpty());
    EXPECT_EQ(messageLogins.count(QString::fromLatin1(kDemoUser)), messageLogins.size())
        << "the message connection is the demo's: " << messageLogins.join(' ').toStdString();
    EXPECT_GE(rows->FindRow(QStringLiteral("P3")), 0) << "the conversations are still the logged-in account's";
    EXPECT_TRUE(driver_.Unexpected().isEmpty()) << driver_.Unexpected().join(", ").toStdString();
}

// The link opened by keys: the prompt waits in the password field; Escape leaves the account
// not connected, Enter after the password logs it in again.
TEST_F(ReloginAccount, TheLinkOpensThePromptByKeysForThePasswordOnly)
{
    ASSERT_NO_FATAL_FAILURE(LogIn());
    RefuseSessions(true);
    CallFromWorker();
    ASSERT_TRUE(AnswerPrompt([](TfrmLogin& d) { QTest::keyClick(&d, Qt::Key_Escape); }));
    ASSERT_TRUE(PromptGone());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Start().ReloginLink()->isHidden(); }, 5000));
    EXPECT_EQ(Start().UserNameLabel()->text().toStdString(), notConnected_.toStdString());

    Start().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Start()));
    ASSERT_TRUE(testsupport::TabWalk(&Start(), Start().AreaImage(area::kMessages)).contains(Start().ReloginLink()));
    const auto openByKeys = [&] {
        Start().activateWindow();
        Start().ReloginLink()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(Start().ReloginLink(), Qt::Key_Space);
    };
    // Asked for by the user, it comes forward with the focus in the password field.
    openByKeys();
    ASSERT_NE(OpenReloginDialog(), nullptr);
    ASSERT_TRUE(HasFocus(*OpenReloginDialog()));
    EXPECT_TRUE(OpenReloginDialog()->LoginFrame()->PasswordEdit()->hasFocus());
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Escape);
    ASSERT_TRUE(PromptGone());
    EXPECT_EQ(Start().UserNameLabel()->text().toStdString(), notConnected_.toStdString()) << "Escape logs nobody in";
    EXPECT_FALSE(Start().ReloginLink()->isHidden());
    EXPECT_EQ(LoginAccounts().size(), 2) << "the user's login and one silent login";

    RefuseSessions(false);
    // Whatever has the focus takes the keys.
    openByKeys();
    ASSERT_NE(OpenReloginDialog(), nullptr);
    ASSERT_TRUE(HasFocus(*OpenReloginDialog()));
    QWidget* in = QApplication::focusWidget();
    QTest::keyClick(in, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(in, QStringLiteral("demo123"));
    QTest::keyClick(in, Qt::Key_Return);
    EXPECT_TRUE(PromptGone());
    EXPECT_TRUE(QTest::qWaitFor([&] { return Start().ReloginLink()->isHidden(); }, 20000));
    EXPECT_EQ(Start().UserNameLabel()->text().toStdString(), demoAccount_.toStdString());
    EXPECT_EQ(LoginAccounts().last().toStdString(), "demo@example.com");
    EXPECT_TRUE(driver_.Unexpected().isEmpty()) << driver_.Unexpected().join(", ").toStdString();
}

}  // namespace
