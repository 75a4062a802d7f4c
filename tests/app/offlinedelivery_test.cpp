// What a colleague sends while the user is logged off waits at the service: at the user's next
// login it comes once, into the store and onto its conversation's row.
#include "tests/app/loggedinprogram.h"
#include "tests/common/storeshell.h"

#include "chat/conversations/conversationmodel.h"
#include "chat/conversations/fmmessage.h"
#include "shell/areas/arearegistry.h"

#include <QAction>

namespace {

constexpr int kSendPerson = 31001;
constexpr const char* kColleague = "P3";

class OfflineDelivery : public LoggedInProgram {
protected:
    // Reads the database through the sqlite3 tool and not through the program, so the check sees
    // what was stored and not what the program holds in memory.
    QString Shell(const QString& sql) const
    {
        return testsupport::StoreShell(g_DataFolder + QStringLiteral("tsvwinpc.db"), sql);
    }
};

TEST_F(OfflineDelivery, APersonMessageSentWhileLoggedOffComesOnceAtTheNextLogin)
{
    TESV_NEED_TOOL("sqlite3");
    ASSERT_NO_FATAL_FAILURE(LogIn());
    const QString text = QStringLiteral("你下线时我发的：明早九点见");
    QString chatId;
    // Changing the account logs off first; while the login window waits for the next account,
    // the colleague writes.
    driver_.AnswerWith<TfrmLogin>([&](TfrmLogin& d) {
        // The service must have seen the demo user's connection close before P3 writes. Sent any
        // sooner, the message could still go down the old connection, and the test would say
        // nothing about delivery at the next login.
        const QJsonObject closed = standin_.TcpControl({{"op", "wait"},
                                                        {"type", "closed"},
                                                        {"match", QJsonObject{{"user", kDemoUser}, {"own", 0}}},
                                                        {"timeout", 20}});
        EXPECT_TRUE(closed["ok"].toBool()) << "the service saw the log-off";
        chatId = standin_
                     .TcpControl({{"op", "send"},
                                  {"user", kColleague},
                                  {"command", kSendPerson},
                                  {"text", text},
                                  {"to", QJsonArray{kDemoUser}}})["chat_id"]
                     .toString();
        demoprogram::LogInAsDemoIn(d);
    });
    // The answer above has to be registered before this: the login window comes up during the
    // change, and the checks below rely on its having been answered already.
    Start().ChangeAccountItem()->trigger();
    ASSERT_EQ(driver_.Pending(), 0) << "the login window came up";
    ASSERT_FALSE(chatId.isEmpty());
    ASSERT_TRUE(Start().LoggedIn());
    // The count runs from the start of the test: LogIn() made the first login1, this login makes
    // the second.
    ASSERT_TRUE(WaitForEvents(QStringLiteral("login1"), 2)) << "the message connection logged in again";

    QTest::mouseClick(Start().AreaImage(area::kMessages), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Main().isVisible(); }, 5000));
    auto* frame = dynamic_cast<TfmMessage*>(Main().AreaFrame(area::kMessages));
    ASSERT_NE(frame, nullptr);
    TConversationModel& rows = *frame->Model();
    // Looks the row up anew on each call, since it may not be there yet; until it is, the preview
    // is empty and the wait below goes on.
    const auto preview = [&] {
        const int row = rows.FindRow(QString::fromLatin1(kColleague));
        return row < 0 ? QString() : rows.Row(row).preview;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return preview().contains(text); }, 20000)) << preview().toStdString();
    const QString stored = QStringLiteral("select count(*) from tbmessagedetail where fsChatid='%1'").arg(chatId);
    // Only a count of exactly 1 for the id the service gave this send ends the wait well: 0 is not
    // stored yet, 2 would be stored twice.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Shell(stored) == QStringLiteral("1"); }, 10000))
        << Shell(stored).toStdString();
    EXPECT_TRUE(driver_.Unexpected().isEmpty()) << driver_.Unexpected().join(',').toStdString();
}

}  // namespace
