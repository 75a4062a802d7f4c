// A busy conversation list: pushes from many senders re-sort it while the user types a message
// and clicks its rows. Nothing the program does on its own moves the keyboard focus or changes
// which conversation is open, and a click opens the row it went down on.
#include "chat/boxes/chatbox.h"
#include "core/store/systemmsgstore.h"
#include "tests/chat/conversationfixture.h"
#include "tests/common/casename.h"

#include <QApplication>
#include <QScrollBar>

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
    QTextEdit* input = box->InputEdit();
    // The hand leaves the list, which then re-sorts at every push.
    QTest::mouseMove(box->HistoryView()->viewport(), QPoint(5, 5));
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
    EXPECT_TRUE(qobject_cast<TChatBox*>(Frame().ShownBox())->InputEdit()->toPlainText().isEmpty());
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

TEST_F(BusyConversationList, AClickOpensTheRowItWentDownOnWhilePushesMoveRows)
{
    ActivateFrame();
    QListView* list = Frame().ConversationList();
    const QString aimed = Peer(3);
    const QPoint at = RowCentre(aimed);
    const auto peerAt = [&](const QPoint& spot) { return Rows().Row(list->indexAt(spot).row()).record.senduserid; };
    // The hand comes over the list, goes down on the row, is never quite still, and comes up.
    QTest::mouseMove(list->viewport(), at);
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at);
    Push(Peer(10));
    Push(Peer(11));
    Push(QStringLiteral("new1"));
    QTest::mouseMove(list->viewport(), at + QPoint(2, 1));
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at + QPoint(2, 1));

    EXPECT_EQ(Frame().CurrentConversationId(), aimed);
    EXPECT_EQ(SelectedPeer(), aimed);
    EXPECT_EQ(Frame().ShownBox(), RowOf(aimed).box.data());
    EXPECT_EQ(peerAt(at), aimed) << "rows keep their places under the pointer";
    EXPECT_EQ(RowOf(Peer(11)).record.lastchat, QStringLiteral("push 2")) << "a pushed row shows its news in place";
    EXPECT_EQ(list->verticalScrollBar()->value(), 0);

    // The pointer goes on to the input: the list takes the order of the pushes.
    auto* box = qobject_cast<TChatBox*>(Frame().ShownBox());
    ASSERT_NE(box, nullptr);
    QTest::mouseMove(box->InputEdit()->viewport(), QPoint(5, 5));
    EXPECT_EQ(Order().mid(1, 4), QStringList({"new1", "p11", "p10", "p0"}));
    EXPECT_EQ(Frame().CurrentConversationId(), aimed);
    EXPECT_EQ(SelectedPeer(), aimed);
}

TEST_F(BusyConversationList, AClickOnThePartlyShownLastRowLeavesNoRowCutAtTheTop)
{
    ActivateFrame();
    QListView* list = Frame().ConversationList();
    const int height = list->viewport()->height();
    const QModelIndex last = list->indexAt(QPoint(1, height - 1));
    ASSERT_TRUE(last.isValid());
    const QRect lastRect = list->visualRect(last);
    ASSERT_GT(lastRect.bottom(), height) << "the row is partly shown";
    const QString clicked = Rows().Row(last.row()).record.senduserid;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(lastRect.center().x(), lastRect.top() + 5));
    ASSERT_EQ(Frame().CurrentConversationId(), clicked);
    // The list brings the clicked row into view a moment after the click.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->verticalScrollBar()->value() > 0; }));
    EXPECT_EQ(list->visualRect(list->indexAt(QPoint(1, 1))).top(), 0) << "the top row is whole";
    EXPECT_LE(list->visualRect(Rows().index(Rows().FindRow(clicked))).bottom(), height);
}

}  // namespace
