// Under a dark desktop palette the chat windows keep their own light colours: every text of
// the chat box and the conversation list stands out from its ground by 4.5:1.
#include "shell/base/skinpalette.h"
#include "tests/chat/chatboxfixture.h"
#include "tests/chat/conversationfixture.h"
#include "tests/common/screenshot.h"
#include "tests/common/textcontrast.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

// Adds nothing to the fixture; the subclass only gives the test a suite name of its own.
class DarkChatBox : public chatboxtest::ChatBoxStore {};

TEST_F(DarkChatBox, MessagesHeadersFilesAndInputStayReadable)
{
    // Declared before the box so that the box is built, filled and drawn under the dark palette,
    // and is destroyed before the palette object is.
    testsupport::DarkDesktopPalette dark(InstallSkinPalette);
    TfmMsgBox box;
    box.resize(760, 560);
    auto own = chatboxtest::Msg("c2", 2, Noon() - 60'000, 0);
    own.remark = QStringLiteral("好的，下午三点见。");
    auto file = chatboxtest::Msg("c3", 3, Noon() - 30'000);
    file.remark = QStringLiteral("会议材料在这里");
    tagChatAttachment offered;
    offered.filename = QStringLiteral("会议材料.pdf");
    offered.resid = QStringLiteral("r1");
    offered.size = 123456;
    file.attachfiles = {offered};
    file.attachcount = 1;
    // The messages go in newest first: 30'000 before noon, then 60'000, then 400'000.
    box.LoadConversation({file, own, chatboxtest::Msg("c1", 1, Noon() - 400'000)}, QStringLiteral("张三"),
                         QStringLiteral("p1"));
    box.InputEdit()->setPlainText(QStringLiteral("稍等"));
    box.show();
    QCoreApplication::processEvents();
    const QImage shot = testsupport::Screenshot(box, QStringLiteral("chatbox_dark_desktop"));
    // Joined into one string, so a failure prints the faint texts themselves, one to a line, and
    // not just their number.
    EXPECT_EQ(testsupport::FaintTexts(shot, &box).join(u'\n').toStdString(), "");
}

class DarkConversations : public conversationtest::ConversationStore {};

TEST_F(DarkConversations, NamesTimesAndLastMessagesStayReadable)
{
    testsupport::DarkDesktopPalette dark(InstallSkinPalette);
    Conversation(QStringLiteral("p1"), 0, QStringLiteral("张三"), 3, 2, QStringLiteral("明天上午十点开会"));
    Conversation(QStringLiteral("g1"), 2, QStringLiteral("产品讨论组"), 60 * 24 * 3);
    Conversation(QStringLiteral("p2"), 10, QStringLiteral("李四"), 1);
    const QImage shot = testsupport::Screenshot(Frame(), QStringLiteral("conversations_dark_desktop"));
    // Each row's picture sits left of its texts, in a 52-pixel square 10 pixels in.
    QList<QRect> pictures;
    QListView* list = Frame().ConversationList();
    for (int row = 0; row < Rows().Count(); ++row) {
        const QRect r = list->visualRect(Rows().index(row));
        // visualRect() answers in viewport coordinates, while the screenshot is of the whole
        // frame, hence the mapping. The strip runs from the row's left edge over the 10-pixel
        // margin and the 52-pixel picture to 2 pixels beyond, 64 in all, for the full row height.
        pictures << QRect(list->viewport()->mapTo(&Frame(), r.topLeft()), QSize(10 + 52 + 2, r.height()));
    }
    EXPECT_EQ(testsupport::FaintTexts(shot, &Frame(), 4.5, pictures).join(u'\n').toStdString(), "");
}

}  // namespace
