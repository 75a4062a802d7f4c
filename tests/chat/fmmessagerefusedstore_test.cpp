// A conversation opened while the message store takes no writes shows what the store holds,
// as its row does; what opening it would mark read stays unread until an opening can write.
#include "chat/boxes/fmmsgbox.h"
#include "tests/chat/conversationfixture.h"
#include "tests/common/immutablefile.h"

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using namespace conversationtest;

class ConversationRefusedStore : public ConversationStore {
protected:
    void TearDown() override
    {
        testsupport::SetImmutable(DbPath(), false);
        ConversationStore::TearDown();
    }

    void ClickRow(const QString& peerId)
    {
        QListView* list = Frame().ConversationList();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(Rows().index(Rows().FindRow(peerId))).center());
    }
};

TEST_F(ConversationRefusedStore, ARowOpenedWhileTheStoreRefusesShowsItsMessagesAndMarksThemOnceItCan)
{
    if (::geteuid() != 0 || !testsupport::ImmutableFilesIn(g_DataFolder))
        GTEST_SKIP() << "no immutable files here";
    Conversation(QStringLiteral("p1"), 0, QStringLiteral("张三"), 10, 2, QStringLiteral("text of m2"));
    PersonMessage(QStringLiteral("p1"), QStringLiteral("m1"), 1, 1);
    PersonMessage(QStringLiteral("p1"), QStringLiteral("m2"), 2, 1);
    Conversation(QStringLiteral("p2"), 0, QStringLiteral("李四"), 5);
    ASSERT_EQ(SelectedPeer(), QStringLiteral("p2"));
    ASSERT_EQ(RowOf(QStringLiteral("p1")).preview, QStringLiteral("text of m2"));

    ASSERT_TRUE(testsupport::SetImmutable(DbPath(), true));
    ClickRow(QStringLiteral("p1"));
    const auto* box = qobject_cast<const TfmMsgBox*>(Frame().ShownBox());
    ASSERT_NE(box, nullptr);
    const QString shown = box->HistoryView()->toPlainText();
    ASSERT_TRUE(testsupport::SetImmutable(DbPath(), false));
    EXPECT_TRUE(shown.contains(QStringLiteral("text of m1"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("text of m2"))) << "what the row shows, the box shows";
    EXPECT_EQ(Shell(QStringLiteral("select group_concat(fsStatus) from tbmessagedetail")), QStringLiteral("1,1"));
    EXPECT_EQ(Shell(QStringLiteral("select fsCount from tbmessagelist where fsSenduserid='p1'")), QStringLiteral("2"));

    // The store writes again: the next opening marks them, and the box shows each once.
    ClickRow(QStringLiteral("p2"));
    ClickRow(QStringLiteral("p1"));
    EXPECT_EQ(Frame().ShownBox(), box) << "the kept box";
    EXPECT_EQ(Shell(QStringLiteral("select group_concat(fsStatus) from tbmessagedetail")), QStringLiteral("0,0"));
    EXPECT_EQ(Shell(QStringLiteral("select fsCount from tbmessagelist where fsSenduserid='p1'")), QStringLiteral("0"));
    EXPECT_EQ(box->HistoryView()->toPlainText().count(QStringLiteral("text of m1")), 1);
    EXPECT_EQ(box->HistoryView()->toPlainText().count(QStringLiteral("text of m2")), 1);
}

}  // namespace
