// The service's echo of the user's own group message: it settles the copy the user's box stored
// (sending, or failed because no answer came) as the sent message, once, and answers a send
// still waiting for its answer; an echo that matches no copy is stored as any push.
#include "core/store/messagestore.h"
#include "message/conn/pendingtcpmsgs.h"
#include "message/pushes/ownmessage.h"
#include "tests/message/connfixture.h"
#include "tests/message/pushstorefixture.h"

#include <gtest/gtest.h>

namespace {

using namespace pushtest;

constexpr std::int64_t kSentMs = 1'765'000'000'000LL;

struct EchoCase {
    const char* name;
    const char* copyText;
    std::int64_t copyMs;  // the copy's time: its send key
    bool failed;          // the copy is marked failed already, else still sending and waiting
    int notice;           // what storing the echo announces
    const char* rows;     // the group's rows afterwards: chat id, own, status, text
    bool answered;        // the waiting send is answered by the echo
};

class OwnEcho : public PushStoreFixture, public ::testing::WithParamInterface<EchoCase> {
protected:
    void TearDown() override
    {
        FailPendingTcpMsgs();
        QCoreApplication::sendPostedEvents();
        PushStoreFixture::TearDown();
    }
    conntest::RecordingWindow box_;

    QString Rows()
    {
        return Shell("select fsChatid || ':' || fsChatobj || ':' || fsStatus || ':' || fsRemark"
                     " from tbmessagegroupdetail order by fsChatsn");
    }
};

TEST_P(OwnEcho, SettlesTheCopyOnce)
{
    const EchoCase& c = GetParam();
    const TOwnMessageTarget group{QStringLiteral("g1"), 2, QStringLiteral("Team"), true};
    auto copy = std::make_shared<tagNewTcpSendMsgParam>();
    copy->window = box_.Id();
    copy->groupId = QStringLiteral("g1");
    copy->localChatId = QStringLiteral("local-1");
    copy->msgKey = c.copyMs;
    copy->contentJson = QString::fromUtf8(Content(QString::fromUtf8(c.copyText)));
    copy->status = c.failed ? kTcpMsgExpired : 0;
    StoreOwnMessage(*copy, group);
    if (!c.failed)
        AddPendingTcpMsg(copy);

    const QByteArray echo = GroupPush(21002, "chat-9", "g1", "u1", kSentMs, Content(QStringLiteral("报价")));
    EXPECT_EQ(Store(echo), c.notice);
    EXPECT_EQ(Store(echo), 0) << "delivered again";
    EXPECT_EQ(Rows(), QString::fromUtf8(c.rows));
    QCoreApplication::sendPostedEvents();
    if (c.answered) {
        ASSERT_EQ(box_.Count(winmsg::chatwnd::WM_TCPMSG_STATUS), 1);
        EXPECT_EQ(box_.msgs.back().status, 0);
        EXPECT_EQ(box_.msgs.back().record->chatId, QStringLiteral("chat-9"));
        EXPECT_EQ(box_.msgs.back().record->chatDate, kSentMs);
        EXPECT_EQ(PendingTcpMsgCount(), 0);
    } else {
        EXPECT_EQ(box_.Count(winmsg::chatwnd::WM_TCPMSG_STATUS), 0);
        EXPECT_EQ(PendingTcpMsgCount(), c.failed ? 0 : 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pushes, OwnEcho,
    // The own messages of the user's other places that match no copy are news as any push.
    ::testing::Values(
        EchoCase{"WaitingSend", "报价", kSentMs - 800, false, 0, "chat-9:0:0:报价", true},
        EchoCase{"FailedCopy", "报价", kSentMs - 90'000, true, 0, "chat-9:0:0:报价", false},
        EchoCase{"OtherText", "别的", kSentMs - 800, false, 4, "local-1:0:2:别的\nchat-9:0:1:报价", false},
        EchoCase{"CopyTooOld", "报价", kSentMs - 200'000, true, 4, "local-1:0:3:报价\nchat-9:0:1:报价", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
