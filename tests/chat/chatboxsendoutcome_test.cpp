// A message whose answer never comes does not stay "sending": after the send time-out the
// service's history tells whether it arrived; a message it lacks fails with the icon that sends
// it again, also in a box made afresh from the store (a restart), and copies an earlier run left
// "sending" are settled the same way after a login.
#include "chat/boxes/fmmsgbox.h"
#include "chat/richtext/chatrichtext.h"
#include "core/seams/clock.h"
#include "core/store/messagestore.h"
#include "core/text/restext.h"
#include "core/winmsg/winmsg.h"
#include "core/winmsg/winmsgids.h"
#include "tests/chat/chatboxfixture.h"
#include "tests/chat/chattestview.h"
#include "tests/chat/livechatbox.h"
#include "tests/common/drainqueue.h"
#include "tests/common/storeshell.h"
#include "tests/core/storefixture.h"
#include "work/facades/chatconnection.h"
#include "work/facades/ownmessagecheck.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace sendoutcome {

using conntest::Pump;

const QString kPeer = QStringLiteral("20001");

// Counts the window messages of one number that reach a window.
class WinMsgCount final : public QObject {
public:
    WinMsgCount(QObject* window, int msg) : msg_(msg) { window->installEventFilter(this); }
    int Seen() const { return seen_; }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (const WinMsgEvent* m = WinMsgEvent::From(e); m && m->msg == msg_)
            ++seen_;
        return false;
    }

private:
    int msg_;
    int seen_ = 0;
};
using chatboxtest::kFailedIcon;
using chatboxtest::kSentIcon;
using chatboxtest::kWaitingIcon;
using chatboxtest::SendIcons;

class SendOutcome : public chattest::LiveSendsOnTestClock {
protected:
    QString Shell(const QString& sql) const
    {
        return testsupport::StoreShell(g_DataFolder + QStringLiteral("tsvwinpc.db"), sql);
    }
    // The own messages of the conversation: service id or not, status.
    QString OwnRows()
    {
        return Shell(QStringLiteral("select (fsChatid like 'chat-%') || ':' || fsStatus || ':' || fsRemark"
                                    " from tbmessagedetail where fsChatobj=0 order by fsChatsn"));
    }
};

struct UnansweredCase {
    const char* name;
    const char* control;  // the stand-in's treatment of the one send
    bool arrived;
};

class SendWithoutAnswer : public SendOutcome, public ::testing::WithParamInterface<UnansweredCase> {};

TEST_P(SendWithoutAnswer, TheHistoryDecidesAndAFailedMessageCanBeSentAgainAfterARestart)
{
    const UnansweredCase& c = GetParam();
    server_->Control({{"op", c.control}, {"count", 1}});
    {
        TfmMsgBox box;
        box.LoadConversation({}, QStringLiteral("张三"), kPeer);
        box.show();
        const WinMsgCount written(&box, winmsg::chatwnd::WM_TCPMSG_WRITTEN);
        box.InputEdit()->setPlainText(QStringLiteral("报价单"));
        QTest::mouseClick(box.SendButton(), Qt::LeftButton);
        ASSERT_FALSE(server_->WaitEvent("chat").isEmpty());
        // The send thread's report has come and the connection's status timer has run with the
        // time-out not yet passed: an outcome told without an answer shows by then.
        ASSERT_TRUE(QTest::qWaitFor([&] { return written.Seen() == 1; }, 20000));
        ctl_->ExpireTimerTick();
        ASSERT_TRUE(testsupport::DrainQueued());
        EXPECT_EQ(SendIcons(box), QStringList{kWaitingIcon}) << "no answer yet";

        SendTimeOutPasses();
        ASSERT_TRUE(Pump([&] { return SendIcons(box) != QStringList{kWaitingIcon}; }, 20000));
        EXPECT_EQ(SendIcons(box), QStringList{c.arrived ? kSentIcon : kFailedIcon});
        EXPECT_EQ(box.WaitingSends(), 0);
        EXPECT_EQ(server_->CountEvents("history"), 1) << "the history was asked";
        EXPECT_EQ(OwnRows(),
                  c.arrived ? QStringLiteral("1:0:报价单") : QStringLiteral("0:%1:报价单").arg(kMsgStatusFailed));
    }
    if (c.arrived)
        return;

    // The program starts again: the box made from the store offers to send it again.
    TfmMsgBox box;
    box.resize(640, 480);
    box.LoadConversation(DbMsgPage(kPeer, 20, PageRows::Newest, -1).value_or(QList<tagEnumChatParam>()),
                         QStringLiteral("张三"), kPeer);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    ASSERT_EQ(SendIcons(box), QStringList{kFailedIcon});
    const QPoint icon = chattest::ObjectCentre(*box.HistoryView(), 2);
    ASSERT_FALSE(icon.isNull());
    QTest::mouseClick(box.HistoryView()->viewport(), Qt::LeftButton, {}, icon);
    ASSERT_EQ(box.ResendMenu()->actions().size(), 1);
    box.ResendMenu()->actions().first()->trigger();
    box.ResendMenu()->hide();
    ASSERT_TRUE(Pump([&] { return SendIcons(box) == QStringList{kSentIcon}; }));
    EXPECT_EQ(OwnRows(), QStringLiteral("1:0:报价单")) << "once, under the service's id";
}

INSTANTIATE_TEST_SUITE_P(Chat, SendWithoutAnswer,
                         ::testing::Values(UnansweredCase{"NeverTaken", "silent", false},
                                           UnansweredCase{"TakenButNeverAnswered", "unanswered", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// An answer that is neither acceptance nor refusal ends the send as failed at once.
TEST_F(SendOutcome, AnAnswerThatIsNeitherFailsTheSendAndItsCopy)
{
    server_->Control({{"op", "results"}, {"codes", QJsonArray{7}}});
    TfmMsgBox box;
    box.LoadConversation({}, QStringLiteral("张三"), kPeer);
    box.show();
    box.InputEdit()->setPlainText(QStringLiteral("第七"));
    QTest::mouseClick(box.SendButton(), Qt::LeftButton);
    ASSERT_TRUE(Pump([&] { return SendIcons(box) == QStringList{kFailedIcon}; }));
    EXPECT_EQ(OwnRows(), QStringLiteral("0:%1:第七").arg(kMsgStatusFailed));
}

// Copies an earlier run left "sending" are settled once the connection logged in: the one the
// history shows becomes the sent message, the other fails; a young one may still be answered.
TEST_F(SendOutcome, CopiesLeftSendingByAnEarlierRunAreSettledAfterTheLogin)
{
    const std::int64_t now = clock_.now.toMSecsSinceEpoch();
    const TOwnMessageTarget target{kPeer, 0, QStringLiteral("张三"), false};
    const auto copy = [&](const QString& id, const QString& text, std::int64_t date) {
        tagNewTcpSendMsgParam record;
        record.localChatId = id;
        record.msgKey = date;
        record.contentJson = QString::fromUtf8(BuildChatContentJson(text, {}, 0));
        StoreOwnMessage(record, target);
    };
    copy(QStringLiteral("local-arrived"), QStringLiteral("到了"), now - 600'000);
    copy(QStringLiteral("local-lost"), QStringLiteral("丢了"), now - 500'000);
    copy(QStringLiteral("local-young"), QStringLiteral("刚发"), now - 1'000);
    server_->Control(
        {{"op", "history"},
         {"kind", 0},
         {"conv", kPeer},
         {"owner", kUser},
         {"msg",
          QJsonObject{{"sender", kUser},
                      {"date", double(now - 599'000)},
                      {"content", QString::fromUtf8(BuildChatContentJson(QStringLiteral("到了"), {}, 0))}}}});

    CheckOwnMessagesAfterLogin();
    ASSERT_TRUE(Pump(
        [&] {
            return !Shell(QStringLiteral("select fsStatus from tbmessagedetail where fsRemark='丢了'"))
                        .startsWith(QString::number(kMsgStatusSending));
        },
        20000));
    EXPECT_EQ(Shell(QStringLiteral("select (fsChatid like 'local-%') || ':' || fsStatus || ':' || fsRemark"
                                   " from tbmessagedetail order by fsChatdate")),
              QStringLiteral("0:0:到了\n1:%1:丢了\n1:%2:刚发").arg(kMsgStatusFailed).arg(kMsgStatusSending));
}

}  // namespace sendoutcome
