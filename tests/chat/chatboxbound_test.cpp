// A chat box left open holds a bounded number of stored rows: the oldest leave its history as
// new ones come, and "更多消息" reads them in again from the store.
#include "chat/filerows/filerowlist.h"
#include "tests/chat/chatboxfixture.h"

#include <QApplication>

#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace chatboxtest;

constexpr int kMost = int(TChatBox::kMostRowsShown);
constexpr int kTogether = int(TChatBox::kDroppedTogether);
// One row past the slack: the oldest leave at the last push.
constexpr int kPushed = kMost + kTogether + 1;

class ChatBoxBound : public ChatBoxStore {
protected:
    // Stores m1..m`last` of p1, a second apart, all before noon.
    void StoreRows(int last)
    {
        for (int sn = 1; sn <= last; ++sn)
            ASSERT_EQ(DbMsgAdd("p1", Row(sn), 1), 1);
    }
    tagEnumChatParam Row(int sn) const
    {
        return Msg(QStringLiteral("m%1").arg(sn), sn, Noon() - 3'600'000 + sn * 1000LL);
    }
    // Opens the conversation on its first ten rows and pushes the rest one by one, checking the
    // bound after each.
    void OpenAndPush(TfmMsgBox& box)
    {
        QList<tagEnumChatParam> first;
        for (int sn = 10; sn >= 1; --sn)
            first.append(Row(sn));
        box.LoadConversation(first, QStringLiteral("张三"), QStringLiteral("p1"));
        for (int sn = 11; sn <= kPushed; ++sn) {
            box.ShowMessages({Row(sn)});
            ASSERT_LE(box.RowsShown(), kMost + kTogether) << "after m" << sn;
        }
    }
    // The rows of the history, by their texts, as a list of serial numbers in text order.
    static QList<int> ShownSerials(TfmMsgBox& box)
    {
        QList<int> serials;
        for (const QString& line : Lines(box.HistoryView()))
            if (line.startsWith(QStringLiteral("text of m")))
                serials.append(line.mid(9).toInt());
        return serials;
    }
    static QList<int> Range(int from, int to)
    {
        QList<int> serials;
        for (int sn = from; sn <= to; ++sn)
            serials.append(sn);
        return serials;
    }
};

TEST_F(ChatBoxBound, AnOpenBoxKeepsItsNewestRowsAndPagingReadsTheOldOnesBack)
{
    StoreRows(kPushed);
    TfmMsgBox box;
    OpenAndPush(box);
    if (HasFatalFailure())
        return;
    const int oldest = kPushed - kMost + 1;
    EXPECT_EQ(box.RowsShown(), kMost);
    EXPECT_EQ(ShownSerials(box), Range(oldest, kPushed));
    EXPECT_EQ(box.PagingAnchor(), oldest);
    EXPECT_FALSE(box.Shows(QStringLiteral("m%1").arg(oldest - 1))) << "a row that left can be read in again";
    EXPECT_TRUE(box.Shows(QStringLiteral("m%1").arg(kPushed)));
    box.ShowMessages({Row(kPushed)});
    EXPECT_EQ(box.RowsShown(), kMost) << "a repeated push is still skipped";

    box.ShowOlderMessages();
    EXPECT_EQ(ShownSerials(box), Range(oldest - 10, kPushed)) << "the page lands above, nothing twice";
    EXPECT_EQ(box.PagingAnchor(), oldest - 10);
    EXPECT_TRUE(InfoTexts().isEmpty());
}

// A message whose files are offered in the file column leaves the history and comes back with
// "更多消息": none of its files gets a second row; the picture its first writing showed as a
// placeholder gets its row now, as the line that replaces the placeholder offers it.
TEST_F(ChatBoxBound, AMessageReadInAgainOffersNoFileTwice)
{
    StoreRows(kPushed);
    tagEnumChatParam withFiles = Row(1);
    withFiles.chatid = QStringLiteral("m1-files");
    for (const char* name : {"a.doc", "b.xls", "c.png"}) {
        tagChatAttachment file;
        file.filename = QString::fromLatin1(name);
        file.resid = QStringLiteral("r-") + file.filename;
        withFiles.attachfiles.append(file);
    }
    withFiles.attachcount = int(withFiles.attachfiles.size());
    // Stored under the first row's number and time, so the pages find it where m1 was.
    ASSERT_EQ(DbMsgDelete("p1", QStringLiteral("m1")), 1);
    ASSERT_EQ(DbMsgAdd("p1", withFiles, 1), 1);

    TfmMsgBox box;
    box.resize(760, 560);
    box.show();
    QList<tagEnumChatParam> first{withFiles};
    for (int sn = 2; sn <= 10; ++sn)
        first.prepend(Row(sn));
    box.LoadConversation(first, QStringLiteral("张三"), QStringLiteral("p1"));
    QApplication::processEvents();
    ASSERT_EQ(box.FileRows()->Count(), 2) << "the picture shows as a placeholder";
    for (int sn = 11; sn <= kPushed; ++sn)
        box.ShowMessages({Row(sn)});
    ASSERT_FALSE(box.Shows(withFiles.chatid)) << "the message left the history";

    while (!box.Shows(withFiles.chatid)) {
        const int anchor = box.PagingAnchor();
        QTest::mouseClick(box.MoreMessagesLink(), Qt::LeftButton);
        ASSERT_LT(box.PagingAnchor(), anchor) << "each click reads older rows";
    }
    QApplication::processEvents();
    QStringList names;
    for (int i = 0; i < box.FileRows()->Count(); ++i)
        names.append(box.FileRows()->EntryAt(i).file->filename);
    names.sort();
    EXPECT_EQ(names, QStringList({"a.doc", "b.xls", "c.png"}));
    EXPECT_TRUE(InfoTexts().isEmpty());
}

TEST_F(ChatBoxBound, AHiddenBoxKeepsOnlyTheNewestWaitingRowsAndShowsThemWithoutAGap)
{
    StoreRows(kPushed);
    QStackedWidget stack;
    auto* front = new TfmMsgBox(&stack);
    auto* hidden = new TfmMsgBox(&stack);
    stack.addWidget(front);
    stack.addWidget(hidden);
    stack.resize(600, 500);
    stack.show();
    OpenAndPush(*hidden);
    if (HasFatalFailure())
        return;
    EXPECT_GT(hidden->BatchesWaitingToShow(), 0) << "the rows wait for the box to show";
    const int oldest = kPushed - kMost + 1;
    EXPECT_EQ(hidden->RowsShown(), kMost);
    EXPECT_EQ(hidden->PagingAnchor(), oldest);

    stack.setCurrentWidget(hidden);
    EXPECT_EQ(hidden->BatchesWaitingToShow(), 0);
    EXPECT_EQ(ShownSerials(*hidden), Range(oldest, kPushed));
    hidden->ShowOlderMessages();
    EXPECT_EQ(ShownSerials(*hidden), Range(oldest - 10, kPushed)) << "paging fills in what never showed";
}

// Another conversation takes the pane: a box whose reader was at its newest rows keeps only a
// screenful of them until it shows again, and paging reads the others back; a box whose reader
// had scrolled up keeps its rows.
TEST_F(ChatBoxBound, ABoxAnotherConversationReplacedKeepsAScreenfulOnlyWhenLeftAtItsNewestRows)
{
    constexpr int kWritten = kMost;
    constexpr int kKept = int(TChatBox::kMostRowsHidden);
    StoreRows(kWritten + 1);
    for (const bool atNewest : {true, false}) {
        SCOPED_TRACE(atNewest ? "left at the newest rows" : "scrolled up");
        QStackedWidget stack;
        auto* other = new TfmMsgBox(&stack);
        auto* box = new TfmMsgBox(&stack);
        stack.addWidget(other);
        stack.addWidget(box);
        stack.setCurrentWidget(box);
        stack.resize(600, 500);
        stack.show();
        QList<tagEnumChatParam> rows;
        for (int sn = kWritten; sn >= 1; --sn)
            rows.append(Row(sn));
        box->LoadConversation(rows, QStringLiteral("张三"), QStringLiteral("p1"));
        QScrollBar* bar = box->HistoryView()->verticalScrollBar();
        // Every row written, as for a reader who scrolled up through them.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                if (!box->RowsAboveDue()) {
                    bar->setValue(bar->maximum());
                    bar->setValue(0);
                }
                return !box->WritingRowsAbove();
            },
            20000));
        ASSERT_EQ(ShownSerials(*box), Range(1, kWritten));
        bar->setValue(atNewest ? bar->maximum() : bar->maximum() / 2);

        stack.setCurrentWidget(other);
        box->ShowMessages({Row(kWritten + 1)});
        stack.setCurrentWidget(box);
        if (atNewest) {
            EXPECT_EQ(ShownSerials(*box), Range(kWritten - kKept + 1, kWritten + 1));
            EXPECT_EQ(box->PagingAnchor(), kWritten - kKept + 1);
            box->ShowOlderMessages();
            EXPECT_EQ(ShownSerials(*box), Range(kWritten - kKept - 9, kWritten + 1)) << "nothing lost, nothing twice";
        } else {
            EXPECT_EQ(ShownSerials(*box), Range(1, kWritten + 1));
        }
    }
}

// A conversation opened with more unread rows than a box keeps: the newest are written, the
// older ones it keeps go in above them as the reader scrolls up, and paging reads the rest.
TEST_F(ChatBoxBound, AConversationOpenedWithMoreRowsThanABoxKeepsHoldsTheNewestAndPagesTheRest)
{
    constexpr int kUnread = kMost + kTogether + 50;
    StoreRows(kUnread);
    TfmMsgBox box;
    box.resize(700, 500);
    box.show();
    QList<tagEnumChatParam> rows;
    for (int sn = kUnread; sn >= 1; --sn)
        rows.append(Row(sn));
    box.LoadConversation(rows, QStringLiteral("张三"), QStringLiteral("p1"));
    const int oldest = kUnread - kMost + 1;
    EXPECT_EQ(box.RowsShown(), kMost);
    EXPECT_EQ(box.PagingAnchor(), oldest);

    QScrollBar* bar = box.HistoryView()->verticalScrollBar();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            if (!box.RowsAboveDue()) {
                bar->setValue(bar->maximum());
                bar->setValue(0);
            }
            return !box.WritingRowsAbove();
        },
        20000));
    EXPECT_EQ(ShownSerials(box), Range(oldest, kUnread));
    box.ShowOlderMessages();
    EXPECT_EQ(ShownSerials(box), Range(oldest - 10, kUnread));
}

}  // namespace
