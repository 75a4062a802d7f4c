// The chat windows' facade over the message connection, against the stand-in's message server.
#include "core/data/userinfo.h"
#include "core/winmsg/winmsgids.h"
#include "message/conn/tdmothertcp.h"
#include "tests/common/testsupport.h"
#include "tests/message/connfixture.h"
#include "work/facades/chatconnection.h"

#include <gtest/gtest.h>

namespace {

using conntest::MsgStandin;
using conntest::Pump;
using conntest::RecordingWindow;
namespace chatwnd = winmsg::chatwnd;

// Set as the logged-in user in SetUp; the tests then expect it as the sender of a chat and use it
// as the owner of stored history.
constexpr const char* kUser = "10001";

// Gives each test a connection that has already logged in, with the facade bound to its state.
// Members are destroyed in reverse order, so server_ is declared first to outlive ctl_, which
// talks to it.
class ChatConnection : public ::testing::Test {
protected:
    void SetUp() override
    {
        TESV_NEED_TOOL("python3");
        // Pending sends are not members of the fixture, so leftovers are failed first. Otherwise
        // the tests that expect PendingTcpMsgCount() to be 0 could count another test's record.
        FailPendingTcpMsgs();
        tagLoginParam user;
        user.userid = kUser;
        g_UserInfo.Set(user);
        server_ = std::make_unique<MsgStandin>();
        ASSERT_TRUE(server_->Started());
        auto config = std::make_shared<tagConfigParam>();
        config->msghost = QStringLiteral("msg://127.0.0.1");
        config->msgport = server_->standin.TcpPort();
        TcpConnOptions o;
        o.loginReadTimeoutMs = 5000;
        o.readTimeoutMs = 30000;
        o.connectTimeoutMs = 3000;
        o.retryPauseMs = 100;
        o.config = [config] { return config; };
        ctl_ = std::make_unique<TdmOtherTcp>(o);
        // The server is told the code before the connection receives it, so the login presents a
        // code the server already knows. The lambda holds a plain pointer to the server, so ctl_
        // must go before server_.
        ctl_->State()->SetAuthCodeSource([srv = server_.get()] {
            srv->Control({{"op", "authcode"}, {"code", "CODE"}});
            return std::optional<TcpAuthCode>(TcpAuthCode{QStringLiteral("CODE"), 1234});
        });
        ctl_->StartTcpMsgService(start_.Id());
        // Login runs in the background. Without this wait a test could start sending before the
        // connection is ready.
        ASSERT_TRUE(Pump([&] { return server_->CountEvents("login1", {{"ok", true}}) > 0; }));
        SetChatConnState(ctl_->State());
    }
    void TearDown() override
    {
        // The facade lets go of the state before ctl_ is destroyed. Pending records are failed
        // next, and the event round then delivers what is still queued while start_ and box_
        // exist.
        SetChatConnState(nullptr);
        ctl_.reset();
        FailPendingTcpMsgs();
        QCoreApplication::processEvents();
        g_UserInfo.Clear();
    }

    // Builds a one-line message to "u2" that reports to box_. Nothing is sent or registered until
    // StartChatSend gets the record.
    TcpSendMsgRecord Record(std::int64_t key)
    {
        auto r = std::make_shared<tagNewTcpSendMsgParam>();
        r->window = box_.Id();
        r->msgKey = key;
        r->recversJson = QString::fromUtf8(BuildStringArrayJson({"u2"}));
        r->contentJson = QString::fromUtf8(BuildChatContentJson(QStringLiteral("你好"), {}, 0));
        return r;
    }

    std::unique_ptr<MsgStandin> server_;
    std::unique_ptr<TdmOtherTcp> ctl_;
    RecordingWindow start_;
    RecordingWindow box_;
};

TEST_F(ChatConnection, SendReachesTheServerOnceAndBothReportsReachTheBox)
{
    const TcpSendMsgRecord r = Record(4242);
    ASSERT_TRUE(StartChatSend(r, 0, box_.Id()));
    // The written report and the answer come in either order.
    ASSERT_TRUE(Pump(
        [&] { return box_.Count(chatwnd::WM_TCPMSG_STATUS) == 1 && box_.Count(chatwnd::WM_TCPMSG_WRITTEN) == 1; }));
    for (const auto& m : box_.msgs) {
        // Both messages identify their send by the record's address, so the record has to stay
        // alive while a window may still compare it.
        EXPECT_EQ(m.wParam, reinterpret_cast<qintptr>(r.get()));
        if (m.msg == chatwnd::WM_TCPMSG_WRITTEN) {
            EXPECT_EQ(m.lParam, 1) << "the frame went out";
        } else {
            EXPECT_EQ(m.status, 0) << "the answer's status";
        }
    }
    EXPECT_EQ(box_.msgs.size(), 2u);
    EXPECT_FALSE(r->chatId.isEmpty());
    const QJsonObject chat = server_->WaitEvent("chat");
    EXPECT_EQ(chat["user"].toString(), kUser);
    // One more event round before counting, so that the single chat event is not just the first of
    // two.
    QCoreApplication::processEvents();
    EXPECT_EQ(server_->CountEvents("chat"), 1);
    EXPECT_EQ(PendingTcpMsgCount(), 0);
    EXPECT_FALSE(TakeChatSend(r)) << "the answer took it already";
}

TEST_F(ChatConnection, OwnReportNumberAndTakingARecordBack)
{
    // The next message goes unanswered, which keeps the record pending after it is written. With
    // an answer, the first TakeChatSend below could come too late.
    server_->Control({{"op", "silent"}, {"count", 1}});
    const TcpSendMsgRecord r = Record(77);
    constexpr int kOwnNumber = winmsg::WM_USER + 77;
    ASSERT_TRUE(StartChatSend(r, 0, box_.Id(), kOwnNumber));
    ASSERT_TRUE(Pump([&] { return box_.Count(kOwnNumber) == 1; }));
    EXPECT_EQ(box_.Count(chatwnd::WM_TCPMSG_WRITTEN), 0);
    // Taking succeeds once: the first call removes the pending record, the second finds nothing,
    // and null is refused.
    EXPECT_TRUE(TakeChatSend(r));
    EXPECT_FALSE(TakeChatSend(r));
    EXPECT_FALSE(TakeChatSend(nullptr));
}

TEST_F(ChatConnection, WithoutAConnectionNothingStarts)
{
    // Only the facade loses the connection; ctl_ is still logged in. The send must therefore fail
    // on the facade's own check.
    SetChatConnState(nullptr);
    const TcpSendMsgRecord r = Record(5);
    EXPECT_FALSE(StartChatSend(r, 0, box_.Id()));
    EXPECT_EQ(r->status, kTcpMsgNotWritten);
    EXPECT_EQ(PendingTcpMsgCount(), 0);

    auto q = std::make_shared<tagHistoryQueryParam>();
    auto t = std::make_shared<TChatHistoryThread>(q);
    // Runs the query directly, without Resume or a reply window, so its outcome can be read on the
    // next line.
    t->RunHere();
    EXPECT_FALSE(t->Answered());
    EXPECT_FALSE(q->personRows);
}

TEST_F(ChatConnection, HistoryQueryReturnsItsPageAndReportsDone)
{
    // Stores m0, m1 and m2 one millisecond apart, ending in 000, 001 and 002. The query's toTime
    // lies after all three.
    for (int i = 0; i < 3; ++i)
        server_->Control({{"op", "history"},
                          {"kind", 0},
                          {"conv", "peer"},
                          {"owner", kUser},
                          {"msg",
                           QJsonObject{{"sender", "peer"},
                                       {"date", QJsonValue(qint64(1'700'000'000'000LL + i))},
                                       {"text", QStringLiteral("m%1").arg(i)}}}});
    auto q = std::make_shared<tagHistoryQueryParam>();
    q->chatKind = 0;
    q->chatId = QStringLiteral("peer");
    q->toTime = 1'800'000'000'000LL;
    auto t = std::make_shared<TChatHistoryThread>(q);
    t->SetReplyWindow(box_.Id());
    t->Resume();
    ASSERT_TRUE(Pump([&] { return box_.Count(winmsg::WM_THREADDONE) == 1; }));
    ASSERT_TRUE(t->WaitFor(std::chrono::seconds(20)));
    EXPECT_TRUE(t->Answered());
    ASSERT_TRUE(q->personRows);
    ASSERT_EQ(q->personRows->size(), 3);
    // The page comes newest first: m2 carries the latest date, 1'700'000'000'002.
    EXPECT_EQ(q->personRows->first().remark, QStringLiteral("m2"));
}

}  // namespace
