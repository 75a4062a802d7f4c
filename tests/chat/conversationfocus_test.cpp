// Where the keyboard is in the conversation list: the current row shows the focus mark while
// the list has the focus by the keyboard, over the row's kept picture.
#include "chat/conversations/conversationdelegate.h"
#include "tests/chat/conversationfixture.h"
#include "tests/common/rowfocus.h"

#include <gtest/gtest.h>

namespace {

using namespace conversationtest;

class ConversationFocus : public ConversationStore {
protected:
    void SetUp() override
    {
        ConversationStore::SetUp();
        Conversation(QStringLiteral("p1"), 0, QStringLiteral("张三"), 3, 2);
        Conversation(QStringLiteral("p2"), 10, QStringLiteral("李四"), 5);
        Conversation(QStringLiteral("g1"), 2, QStringLiteral("产品讨论组"), 60);
    }
};

// The list without the focus repaints the row from its kept picture: a mark drawn into that
// picture would stay there.
TEST_F(ConversationFocus, TabAndDownMarkTheCurrentRowAndNoOther)
{
    EXPECT_EQ(testsupport::RowFocusMarkFault(Frame().ConversationList()).toStdString(), "");
}

TEST_F(ConversationFocus, AClickedRowShowsNoMark)
{
    EXPECT_EQ(testsupport::MouseFocusChange(Frame().ConversationList(), 3).toStdString(), "");
}

}  // namespace
