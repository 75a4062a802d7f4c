// A busy conversation list: pushes from many senders re-sort it while the user types a message
// and clicks its rows. Nothing the program does on its own moves the keyboard focus or changes
// which conversation is open.
#include "chat/boxes/chatbox.h"
#include "core/store/systemmsgstore.h"
#include "tests/chat/conversationfixture.h"
#include "tests/common/casename.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

using namespace conversationtest;

class BusyConversationList : public ConversationStore {
protected:
    static constexpr int kSenders = 30;

    void SetUp() override
    {
        ConversationStore::SetUp();
        // Every third sender's name begins with the letter a typed message begins with.
        for (int i = 0; i < kSenders; ++i)
            Conversation(Peer(i), 0,
                         i % 3 == 0 ? QStringLiteral("soak sender %1").arg(i) : QStringLiteral("联系人%1").arg(i),
                         100 + i);
    }

    static QString Peer(int i) { return QStringLiteral("p%1").arg(i); }

    // A message from `peerId` stored as the push store stores it, then announced to the list as
    // the main window does; each push is newer than the last and moves its row to the top.
    void Push(const QString& peerId)
    {
        ++pushes_;
        const std::int64_t at = Noon() + pushes_ * 1000LL;
        const QString text = QStringLiteral("push %1").arg(pushes_);
        if (DbMsgListFind(peerId).isEmpty()) {
            tagEnumChatPersonParam item;
            item.senduserid = peerId;
            item.senderid = QStringLiteral("card-") + peerId;
            item.name = QStringLiteral("soak new ") + peerId;
            item.lasttime = at;
            item.lastchat = text;
            item.count = 1;
            ASSERT_EQ(DbMsgListSave(item, 1), 1);
        } else {
            ASSERT_EQ(DbMsgListSetLast(peerId, at, text, 1, -1, -1), 1);
        }
        tagEnumChatParam m;
        m.id = 1000 + pushes_;
        m.chatid = QStringLiteral("push-%1").arg(pushes_);
        m.remark = text;
        m.chatdate = at;
        m.chattype = 1;
        m.chatobj = 1;
        ASSERT_EQ(DbMsgAdd(peerId, m, 1), 1);
        Frame().ReloadConversations(peerId);
    }
    // A system notice: the whole list reloads.
    void Notice()
    {
        ++pushes_;
        ASSERT_EQ(DbSystemMsgSave(1, QStringLiteral("u%1").arg(pushes_), 1, 0, QString()), 1);
        Frame().ReloadConversations(QStringLiteral("systemid"));
    }
    // The pushes of a busy minute, one kind after another: others' rows moving above and below
    // the open one, the open conversation's own, a new sender's row, a notice.
    void NextPush(int n, const QString& open)
    {
        switch (n % 5) {
        case 0: Push(Peer((n * 7) % kSenders)); break;
        case 1: Push(open); break;
        case 2: Push(QStringLiteral("new%1").arg(n)); break;
        case 3: Notice(); break;
        default: Push(Peer(kSenders - 1 - n % kSenders)); break;
        }
    }

    QPoint RowCentre(const QString& peerId)
    {
        return Frame().ConversationList()->visualRect(Rows().index(Rows().FindRow(peerId))).center();
    }

    void ActivateFrame()
    {
        Frame().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
    }

    int pushes_ = 0;
};

struct TypingCase {
    const char* name;
    // After opening the row, the user clicks the input first; else types at once.
    bool clickInput;
};

class BusyListTyping : public BusyConversationList, public ::testing::WithParamInterface<TypingCase> {};

TEST_P(BusyListTyping, EveryKeyReachesTheOpenBoxsInputAndTheOpenConversationStays)
{
    ActivateFrame();
    QListView* list = Frame().ConversationList();
    // A row on screen, below others that pushes move to the top.
    const QString open = Peer(3);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, RowCentre(open));
    ASSERT_EQ(Frame().CurrentConversationId(), open);
    ASSERT_EQ(QApplication::focusWidget(), list);
    auto* box = qobject_cast<TChatBox*>(Frame().ShownBox());
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box, RowOf(open).box.data());
    QTextEdit* input = box->RichEditSend();
    if (GetParam().clickInput) {
        QTest::mouseClick(input->viewport(), Qt::LeftButton, {}, input->viewport()->rect().center());
        ASSERT_EQ(QApplication::focusWidget(), input);
    }

    const QString typed = QStringLiteral("soak out 0013 hello");
    for (int i = 0; i < typed.size(); ++i) {
        NextPush(i, open);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << "after push " << i;
        QTest::keyClick(focus, typed.at(i).toLatin1());
    }
    EXPECT_EQ(input->toPlainText(), typed);
    EXPECT_EQ(QApplication::focusWidget(), input);
    EXPECT_EQ(Frame().CurrentConversationId(), open);
    EXPECT_EQ(SelectedPeer(), open);
    EXPECT_EQ(Frame().ShownBox(), box);
}

INSTANTIATE_TEST_SUITE_P(Focus, BusyListTyping,
                         ::testing::Values(TypingCase{"input clicked", true}, TypingCase{"row clicked only", false}),
                         [](const auto& info) { return testsupport::CaseName(info.param.name); });

TEST_F(BusyConversationList, KeysThatAreNotTextStillMoveThroughTheList)
{
    ActivateFrame();
    QListView* list = Frame().ConversationList();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, RowCentre(Peer(3)));
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(Frame().CurrentConversationId(), Peer(4));
    EXPECT_EQ(QApplication::focusWidget(), list);
    // A shortcut is no text for the input either.
    QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(qobject_cast<TChatBox*>(Frame().ShownBox())->RichEditSend()->toPlainText().isEmpty());
}

TEST_F(BusyConversationList, TextTypedWhileTheSystemRowIsOpenOpensNoOtherConversation)
{
    ActivateFrame();
    QListView* list = Frame().ConversationList();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, RowCentre(QStringLiteral("systemid")));
    ASSERT_EQ(Frame().CurrentConversationId(), QStringLiteral("systemid"));
    QTest::keyClicks(list, QStringLiteral("soak"));
    EXPECT_EQ(Frame().CurrentConversationId(), QStringLiteral("systemid"));
    EXPECT_EQ(QApplication::focusWidget(), list);
}

}  // namespace
