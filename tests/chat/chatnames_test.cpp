// What a screen reader finds in the chat box and the conversation list, in each language:
// every control it can focus has a name and a role.
#include "tests/chat/chatboxfixture.h"
#include "tests/chat/conversationfixture.h"
#include "tests/common/accessibletree.h"
#include "tests/common/languagescope.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

class ChatBoxNames : public chatboxtest::ChatBoxStore {};

TEST_F(ChatBoxNames, EveryControlOfPersonAndGroupBoxesHasANameInEachLanguage)
{
    for (const QString& language : testsupport::WindowLanguages()) {
        // Set before the boxes are built, so their texts are made in this language. Locals are
        // destroyed in reverse order, so both boxes are gone before the scope ends.
        testsupport::LanguageScope scope(language);
        auto file = chatboxtest::Msg("c3", 3, Noon() - 30'000);
        tagChatAttachment offered;
        offered.filename = QStringLiteral("会议材料.pdf");
        offered.resid = QStringLiteral("r1");
        offered.size = 123456;
        // Gives the conversation a message with an offered file beside the plain one, so the check
        // also covers what the box shows for attachments.
        file.attachfiles = {offered};
        file.attachcount = 1;
        TfmMsgBox person;
        person.resize(760, 560);
        person.LoadConversation({file, chatboxtest::Msg("c1", 1, Noon() - 400'000)}, QStringLiteral("张三"),
                                QStringLiteral("p1"));
        person.show();
        TfmMsgGroupBox group;
        group.resize(760, 560);
        group.show();
        // Lets the events queued by show() run, so the controls are looked at after the boxes have
        // handled them.
        QCoreApplication::processEvents();
        // Joining the list puts each unnamed control into the failure message; an empty string
        // means that none was found.
        EXPECT_EQ(testsupport::UnnamedControls(&person).join(u'\n').toStdString(), "") << language.toStdString();
        EXPECT_EQ(testsupport::UnnamedControls(&group).join(u'\n').toStdString(), "") << language.toStdString();
    }
}

class ConversationNames : public conversationtest::ConversationStore {};

TEST_F(ConversationNames, TheListAndItsControlsHaveNamesInEachLanguage)
{
    // Stored once, ahead of the loop, so each language shows the same conversation.
    Conversation(QStringLiteral("p1"), 0, QStringLiteral("张三"), 3, 2, QStringLiteral("明天上午十点开会"));
    for (const QString& language : testsupport::WindowLanguages()) {
        testsupport::LanguageScope scope(language);
        // Drops the frame of the previous language, so that Frame() builds a new one under the
        // current scope.
        frame_.reset();
        EXPECT_EQ(testsupport::UnnamedControls(&Frame()).join(u'\n').toStdString(), "") << language.toStdString();
    }
}

}  // namespace
