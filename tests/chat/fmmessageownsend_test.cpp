// The conversation list follows what the user sends from a box as it follows what arrives: the
// row takes the message as its preview and its time, and rises to the top.
#include "chat/boxes/chatbox.h"
#include "tests/chat/conversationfixture.h"
#include "tests/common/casename.h"
#include "work/facades/chatconnection.h"

#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

using namespace conversationtest;

struct OwnSendCase {
    const char* name;
    int kind;  // 0 person, 2 group
};

class ConversationOwnSend : public ConversationStore, public ::testing::WithParamInterface<OwnSendCase> {
protected:
    void TearDown() override
    {
        // Without a connection the send fails at once; nothing is left waiting.
        FailPendingTcpMsgs();
        ConversationStore::TearDown();
    }
};

TEST_P(ConversationOwnSend, TheRowTakesTheSentTextAndTimeAndRisesToTheTop)
{
    Conversation(QStringLiteral("peer"), GetParam().kind, QStringLiteral("报价组"), 40);
    Conversation(QStringLiteral("p2"), 0, QStringLiteral("李四"), 1);
    Conversation(QStringLiteral("p3"), 0, QStringLiteral("王五"), 10);
    ASSERT_EQ(Order().mid(Frame().PinnedRowCount()),
              QStringList({QStringLiteral("p2"), QStringLiteral("p3"), QStringLiteral("peer")}));
    Select(QStringLiteral("peer"));
    auto* box = qobject_cast<TChatBox*>(RowOf(QStringLiteral("peer")).box.data());
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(Frame().ShownBox(), box);

    clock_.now = clock_.now.addSecs(5 * 60);
    box->InputEdit()->setPlainText(QStringLiteral("新的报价单"));
    QTest::mouseClick(box->SendButton(), Qt::LeftButton);

    EXPECT_EQ(Order().mid(Frame().PinnedRowCount()),
              QStringList({QStringLiteral("peer"), QStringLiteral("p2"), QStringLiteral("p3")}));
    const TConversationRow& row = RowOf(QStringLiteral("peer"));
    EXPECT_EQ(row.preview, QStringLiteral("新的报价单"));
    EXPECT_EQ(row.timeText, QStringLiteral("12:05"));
    EXPECT_EQ(row.record.count, 0) << "the user's own message is no unread one";
    EXPECT_EQ(SelectedPeer(), QStringLiteral("peer")) << "the conversation the user writes in stays selected";
    EXPECT_EQ(Frame().ShownBox(), box);
}

INSTANTIATE_TEST_SUITE_P(Chat, ConversationOwnSend,
                         ::testing::Values(OwnSendCase{"person", 0}, OwnSendCase{"group", 2}),
                         [](const auto& info) { return testsupport::CaseName(info.param.name); });

}  // namespace
