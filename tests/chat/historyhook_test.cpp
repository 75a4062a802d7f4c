// The chat boxes' history button opens the history viewer on the box's conversation.
#include "chat/boxes/fmmsgbox.h"
#include "chat/boxes/fmmsggroupbox.h"
#include "chat/history/fmgetmoremsg.h"
#include "chat/history/showchathistory.h"
#include "tests/chat/chatboxfixture.h"
#include "tests/common/modaldriver.h"

#include <gtest/gtest.h>

namespace {

class HistoryButton : public chatboxtest::ChatBoxStore {
protected:
    void TearDown() override
    {
        SetChatHistoryViewer(nullptr);
        ChatBoxStore::TearDown();
    }

    // The conversation the viewer was opened on, or empty when none came up.
    std::pair<QString, int> Opened(TChatBox& box)
    {
        std::pair<QString, int> seen{QString(), -1};
        testsupport::ModalDriver driver;
        driver.AnswerWith<TfmGetMoreMsg>([&seen](TfmGetMoreMsg& d) {
            seen = {d.ChatId(), d.ChatKind()};
            d.done(2);
        });
        box.HistoryClick();
        return seen;
    }
};

TEST_F(HistoryButton, OpensTheViewerOnThePersonOrTheGroup)
{
    RegisterChatHistoryViewer();
    TfmMsgBox person;
    person.LoadConversation({}, QStringLiteral("张三"), QStringLiteral("p1"));
    EXPECT_EQ(Opened(person), (std::pair<QString, int>{"p1", 0}));

    TfmMsgGroupBox group;
    group.SetGroupKind(4);
    group.LoadConversation({}, QStringLiteral("产品讨论组"), QStringLiteral("G1"));
    EXPECT_EQ(Opened(group), (std::pair<QString, int>{"G1", 4}));
}

}  // namespace
