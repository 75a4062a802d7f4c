// A message from a conversation the program has not seen, whose lookup at the service fails:
// refused (-903, and again after the silent login), answered HTTP 500 with a page, or cut off
// without an answer. It is stored once and shows in the conversation list before the service
// has its acknowledgement, under the conversation's id until the service names it.
#include "tests/app/loggedinprogram.h"
#include "tests/common/storeshell.h"

#include "chat/conversations/conversationmodel.h"
#include "chat/conversations/fmmessage.h"
#include "message/chatjson.h"
#include "shell/areas/arearegistry.h"

#include <string>

namespace {

enum class Lookup { RefusedTwice, ServerError, NoAnswer };

struct Case {
    const char* name;
    int command;
    const char* table;
    Lookup lookup;
};

class UnnamedPush : public LoggedInProgram, public ::testing::WithParamInterface<Case> {
protected:
    QString Shell(const QString& sql) const
    {
        return testsupport::StoreShell(g_DataFolder + QStringLiteral("tsvwinpc.db"), sql);
    }
    void FailLookups() const
    {
        QJsonObject script{{"path", "getchatsoureinfo"}, {"times", 20}};
        switch (GetParam().lookup) {
        case Lookup::RefusedTwice: script["reply"] = QJsonObject{{"returnCode", -903}}; break;
        case Lookup::ServerError:
            script["status"] = 500;
            script["raw"] = "<html><body><h1>500 Internal Server Error</h1></body></html>";
            break;
        case Lookup::NoAnswer: script["drop"] = true; break;
        }
        standin_.Admin("script", QJsonDocument(script));
    }
};

TEST_P(UnnamedPush, IsStoredOnceAndShownBeforeItIsAcknowledged)
{
    TESV_NEED_TOOL("sqlite3");
    ASSERT_NO_FATAL_FAILURE(LogIn());
    QTest::mouseClick(Start().AreaImage(area::kMessages), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Main().isVisible(); }, 5000));
    auto* frame = dynamic_cast<TfmMessage*>(Main().AreaFrame(area::kMessages));
    ASSERT_NE(frame, nullptr);
    // A refusal that stands after the silent login asks the user to log in; this one does not.
    driver_.AnswerWith<TfrmLogin>([](TfrmLogin& d) { QTest::keyClick(&d, Qt::Key_Escape); });

    FailLookups();
    const QString text = QStringLiteral("没见过的会话发来的消息");
    const QJsonObject msg{
        {"sender", "P7"}, {"group", "G-UNSEEN"}, {"content", QString::fromUtf8(BuildChatContentJson(text, {}, 0))}};
    const int sequence = Push(GetParam().command, msg, QStringLiteral("unseen-1"));
    ASSERT_GT(sequence, 0);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return standin_
                .TcpControl({{"op", "wait"},
                             {"type", "heartbeat"},
                             {"match", QJsonObject{{"sequence", sequence}}},
                             {"timeout", 0.02}})["ok"]
                .toBool();
        },
        40000))
        << "acknowledged";
    EXPECT_EQ(Shell(QStringLiteral("select count(*) from %1 where fsChatid='unseen-1'").arg(GetParam().table)),
              QStringLiteral("1"));
    const QString peer = GetParam().command == 21001 ? QStringLiteral("P7") : QStringLiteral("G-UNSEEN");
    TConversationModel& rows = *frame->Model();
    const auto preview = [&] {
        const int row = rows.FindRow(peer);
        return row < 0 ? QString() : rows.Row(row).preview;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return preview().contains(text); }, 10000)) << "shown";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, UnnamedPush,
    ::testing::Values(Case{"GroupRefusedTwice", 21002, "tbmessagegroupdetail", Lookup::RefusedTwice},
                      Case{"GroupServerError", 21002, "tbmessagegroupdetail", Lookup::ServerError},
                      Case{"GroupNoAnswer", 21002, "tbmessagegroupdetail", Lookup::NoAnswer},
                      Case{"FixedGroupRefusedTwice", 21003, "tbmessagegroupdetail", Lookup::RefusedTwice},
                      Case{"FixedGroupServerError", 21003, "tbmessagegroupdetail", Lookup::ServerError},
                      Case{"FixedGroupNoAnswer", 21003, "tbmessagegroupdetail", Lookup::NoAnswer},
                      Case{"PersonRefusedTwice", 21001, "tbmessagedetail", Lookup::RefusedTwice},
                      Case{"PersonServerError", 21001, "tbmessagedetail", Lookup::ServerError},
                      Case{"PersonNoAnswer", 21001, "tbmessagedetail", Lookup::NoAnswer}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
