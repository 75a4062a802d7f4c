// The service refuses the session for a while and then takes it again, the re-login prompt left
// alone: once the message connection has logged in again, one silent login brings the account
// back, the prompt goes and what failed meanwhile reads again. A login of the message
// connection while the service still refuses costs one silent login and changes nothing. A group
// first heard from meanwhile takes its name and logo once the service answers again.
#include "cards/collection/fmquorel.h"
#include "chat/boxes/chatbox.h"
#include "chat/conversations/conversationmodel.h"
#include "chat/conversations/fmmessage.h"
#include "core/base/intlrules.h"
#include "core/text/fillliteral.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "message/chatjson.h"
#include "shell/areas/arearegistry.h"
#include "shell/controls/liststate.h"
#include "tests/app/loggedinprogram.h"
#include "work/facades/account.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QListView>

#include <string>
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
    // The service refuses; a background call has met -903, logged in silently and met it again,
    // and the prompt shows.
    bool Refuse()
    {
        RefuseSessions(true);
        std::thread([] { CtrlGetUserinfo(); }).join();
        return QTest::qWaitFor([] { return OpenReloginDialog() != nullptr; }, 20000);
    }
    bool ShowsConnected() { return Start().UserNameLabel()->text() == demoAccount_; }

    const QString demoAccount_ = FormatAccountText(QStringLiteral("demo@example.com"));
    const QString notConnected_ = FillLiteral(LoadResText(kNotConnectedText), {demoAccount_});
};

TEST_F(SessionRecovery, TheMessageConnectionsLoginAfterTheRefusalBringsTheAccountBackWithOneLogin)
{
    ASSERT_NO_FATAL_FAILURE(LogIn());
    QTest::mouseClick(Start().AreaImage(area::kCards), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Main().isVisible() && Cards(); }, 20000));

    ASSERT_TRUE(Refuse()) << "the prompt came";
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

struct GroupCase {
    const char* name;
    int command;
    const char* groupId;
    bool hasLogo;  // the service keeps logos of groups, not of fixed groups
};

class GroupHeardWhileRefused : public SessionRecovery, public ::testing::WithParamInterface<GroupCase> {
protected:
    QString ServiceName() const
    {
        return GetParam().command == 21003 ? DeptScopeText(112) : QStringLiteral("测试小组");
    }
    // The requests of `path` that name the group in `key`.
    int Asks(const QString& path, const QString& key) const
    {
        int asks = 0;
        for (const QByteArray& body : standin_.Bodies(path))
            asks += QJsonDocument::fromJson(body)[key].toString() == GetParam().groupId;
        return asks;
    }
};

TEST_P(GroupHeardWhileRefused, TakesItsNameAndLogoOnceTheServiceAnswersAgain)
{
    const QString groupId = QString::fromLatin1(GetParam().groupId);
    ASSERT_NO_FATAL_FAILURE(LogIn());
    QTest::mouseClick(Start().AreaImage(area::kMessages), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Main().isVisible(); }, 5000));
    auto* frame = dynamic_cast<TfmMessage*>(Main().AreaFrame(area::kMessages));
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(Refuse());

    const QString text = QStringLiteral("拒绝期间的群消息");
    const QJsonObject msg{
        {"sender", "P3"}, {"group", groupId}, {"content", QString::fromUtf8(BuildChatContentJson(text, {}, 0))}};
    ASSERT_GT(Push(GetParam().command, msg), 0);
    TConversationModel& rows = *frame->Model();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return rows.FindRow(groupId) >= 0 && rows.Row(rows.FindRow(groupId)).preview.contains(text); }, 20000));
    // The user opens it: the box goes by the id as the row does.
    const QModelIndex index = rows.index(rows.FindRow(groupId));
    frame->ConversationList()->scrollTo(index);
    QTest::mouseClick(frame->ConversationList()->viewport(), Qt::LeftButton, {},
                      frame->ConversationList()->visualRect(index).center());
    auto* box = qobject_cast<TChatBox*>(frame->ShownBox());
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->PeerId(), groupId);
    ASSERT_TRUE(Settled());
    ASSERT_EQ(ShownName(rows.Row(rows.FindRow(groupId))), groupId) << "no name while refused";
    const int logoAsks = Asks("getgroupinfo", "groupid");
    const int nameAsks = Asks("getchatsoureinfo", "chatfromid");

    RefuseSessions(false);
    ASSERT_TRUE(MessageConnectionLogsInAgain());
    EXPECT_TRUE(QTest::qWaitFor([&] { return ShownName(rows.Row(rows.FindRow(groupId))) == ServiceName(); }, 20000))
        << "the row: " << ShownName(rows.Row(rows.FindRow(groupId))).toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return box->DisplayName() == ServiceName(); }, 5000))
        << "the box: " << box->DisplayName().toStdString();
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Asks("getchatsoureinfo", "chatfromid"), nameAsks + 1) << "asked again once";
    if (GetParam().hasLogo) {
        EXPECT_GT(Asks("getgroupinfo", "groupid"), logoAsks) << "the logo refused meanwhile is asked again";
    }
    EXPECT_TRUE(driver_.Unexpected().isEmpty()) << driver_.Unexpected().join(", ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Kinds, GroupHeardWhileRefused,
                         ::testing::Values(GroupCase{"Group", 21002, "G2", true},
                                           GroupCase{"FixedGroup", 21003, "FG112", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// How the refusal came and what the message connection does meanwhile.
enum class RefusalCase { ConnectionUp, ConnectionDropped, SoonAfterSilentLogin };

struct EndCase {
    const char* name;
    RefusalCase how;
};

class RefusalEndsByItself : public SessionRecovery, public ::testing::WithParamInterface<EndCase> {};

// The service accepts sessions again and the user leaves the prompt alone: the program finds it
// out by itself, logs in silently once, and the mark and the prompt go within seconds.
TEST_P(RefusalEndsByItself, TheMarkAndThePromptGoWithinSecondsWithOneLogin)
{
    constexpr qint64 kMostMs = 20000;
    ASSERT_NO_FATAL_FAILURE(LogIn());
    if (GetParam().how == RefusalCase::SoonAfterSilentLogin) {
        // A session that merely expired is mended by a silent login, which the service answers.
        const int logins = Logins();
        standin_.Admin("expire");
        std::thread([] { CtrlGetUserinfo(); }).join();
        ASSERT_EQ(Logins(), logins + 1);
        ASSERT_TRUE(ShowsConnected());
    }
    ASSERT_TRUE(Refuse()) << "the refusal opens the prompt";
    ASSERT_TRUE(QTest::qWaitFor([&] { return Start().UserNameLabel()->text() == notConnected_; }, 5000));
    if (GetParam().how == RefusalCase::ConnectionDropped)
        standin_.TcpControl({{"op", "drop"}, {"user", kDemoUser}});

    const int logins = Logins();
    RefuseSessions(false);
    const double acceptedAt = double(QDateTime::currentMSecsSinceEpoch()) / 1000;
    ASSERT_TRUE(QTest::qWaitFor([&] { return ShowsConnected() && OpenReloginDialog() == nullptr; }, 3 * kMostMs))
        << Start().UserNameLabel()->text().toStdString();
    // Timed by the stand-in: when the login that found the service accepting reached it.
    double loginAt = 0;
    for (const QJsonValue& r : standin_.Admin("requests").array()) {
        if (r["path"].toString() == QLatin1String("login"))
            loginAt = r["time"].toDouble();
    }
    EXPECT_LE((loginAt - acceptedAt) * 1000, kMostMs);
    EXPECT_FALSE(Main().ReloginLink()->isVisibleTo(Main().UserPanel()));
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Logins(), logins + 1) << "one silent login";
    if (GetParam().how == RefusalCase::ConnectionDropped) {
        EXPECT_TRUE(WaitForEvents("login1", 2) || WaitForEvents("login2", 1)) << "the message connection is back";
    }
    EXPECT_TRUE(driver_.Unexpected().isEmpty()) << driver_.Unexpected().join(", ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusalEndsByItself,
                         ::testing::Values(EndCase{"ConnectionUp", RefusalCase::ConnectionUp},
                                           EndCase{"ConnectionDropped", RefusalCase::ConnectionDropped},
                                           EndCase{"SoonAfterSilentLogin", RefusalCase::SoonAfterSilentLogin}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace session_recovery
