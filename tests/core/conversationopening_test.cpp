#include "core/store/conversationopening.h"
#include "core/store/conversationstore.h"
#include "core/store/messagestore.h"
#include "core/store/systemmsgstore.h"
#include "tests/core/storefixture.h"

#include <algorithm>

namespace {

const QString kSystemPartner = QStringLiteral("systemid");

class ConversationOpeningTest : public LocalStoreFixture {
protected:
    // A conversation row of `partner` with the list's unread mark `count`.
    static void Conversation(const QString& partner, int kind, int count)
    {
        tagEnumChatPersonParam item;
        item.senduserid = partner;
        item.sendertype = kind;
        item.lasttime = 1000;
        item.count = count;
        ASSERT_EQ(DbMsgListSave(item, 1), 1);
    }
    // Messages sn 1..total, one second apart; the newest `unread` of them unread.
    static void FillPerson(const QString& partner, int total, int unread)
    {
        for (int sn = 1; sn <= total; ++sn) {
            tagEnumChatParam m;
            m.id = sn;
            m.chatid = QStringLiteral("m%1").arg(sn);
            m.chatdate = 1000LL * sn;
            m.remark = QStringLiteral("text %1").arg(sn);
            ASSERT_EQ(DbMsgAdd(partner, m, sn > total - unread ? 1 : 0), 1);
        }
    }
    static void FillGroup(const QString& group, int total, int unread)
    {
        for (int sn = 1; sn <= total; ++sn) {
            tagEnumGroupChatParam m;
            m.id = sn;
            m.chatid = QStringLiteral("g%1").arg(sn);
            m.chatdate = 1000LL * sn;
            m.groupid = group;
            ASSERT_EQ(DbGroupMsgAdd(group, m, sn > total - unread ? 1 : 0), 1);
        }
    }
    template <class Page>
    static QList<int> Sequence(const Page& page)
    {
        QList<int> out;
        for (const auto& m : page)
            out.append(m.id);
        return out;
    }
    int RowCount(const QString& partner) const
    {
        return DbMsgListRow(partner).value_or(tagEnumChatPersonParam()).count;
    }
    // The unread messages of the table, as the sqlite3 shell counts them.
    int Unread(bool group) const
    {
        return Shell(QStringLiteral("select count(*) from %1 where fsStatus=1")
                         .arg(group ? QStringLiteral("tbmessagegroupdetail") : QStringLiteral("tbmessagedetail")))
            .toInt();
    }
    // Unread messages of the partner, as the service's pushes store them: the list row counts one.
    static void Push(const QString& partner, bool group, int sn)
    {
        if (group) {
            tagEnumGroupChatParam m;
            m.id = sn;
            m.chatid = QStringLiteral("g%1").arg(sn);
            m.chatdate = 1000LL * sn;
            m.groupid = partner;
            ASSERT_EQ(DbGroupMsgAdd(partner, m, 1), 1);
        } else {
            tagEnumChatParam m;
            m.id = sn;
            m.chatid = QStringLiteral("m%1").arg(sn);
            m.chatdate = 1000LL * sn;
            ASSERT_EQ(DbMsgAdd(partner, m, 1), 1);
        }
        DbMsgListSetLast(partner, 1000LL * sn, QStringLiteral("new"), 1, sn, 0);
    }
    void ClearTables() const
    {
        Shell(QStringLiteral(
            "delete from tbmessagedetail; delete from tbmessagegroupdetail; delete from tbmessagelist;"));
    }
    // The program closed and started again on the same store.
    void Restart()
    {
        store_.reset();
        store_ = std::make_unique<TdmOtherStore>(folder_);
        ASSERT_TRUE(store_->OpenLocalDb());
    }
};

// A box opened for the first time shows a page of the newest messages, or every unread one
// when more are unread than a page holds, up to the most a box holds; a box still open shows
// what came unread since. Either
// way the messages are read afterwards and the row's mark is gone, for persons and groups alike.
TEST_F(ConversationOpeningTest, OpeningReadsThePageAndClearsTheRowsMark)
{
    struct Case {
        const char* name;
        bool group;
        int total;
        int unread;
        bool unreadOnly;
        QList<int> page;
        int most = 300;
    };
    const Case cases[] = {
        {"fewer than a page", false, 3, 1, false, {3, 2, 1}},
        {"a page of the newest", false, 15, 2, false, {15, 14, 13, 12, 11, 10, 9, 8, 7, 6}},
        {"every unread beyond a page", false, 15, 12, false, {15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4}},
        {"unread beyond the most a box holds", false, 15, 12, false, {15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5}, 11},
        {"most below a page", false, 15, 12, false, {15, 14, 13, 12, 11, 10, 9, 8, 7, 6}, 3},
        {"group unread beyond the most", true, 15, 12, false, {15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5}, 11},
        {"open box: the unread only", false, 15, 2, true, {15, 14}},
        {"open box, nothing new", false, 5, 0, true, {}},
        {"group page", true, 12, 1, false, {12, 11, 10, 9, 8, 7, 6, 5, 4, 3}},
        {"group, open box", true, 12, 3, true, {12, 11, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString partner = QString::fromLatin1(c.name);
        Conversation(partner, c.group ? 1 : 0, c.unread);
        if (c.group)
            FillGroup(partner, c.total, c.unread);
        else
            FillPerson(partner, c.total, c.unread);

        const TConversationOpening opened = DbOpenConversation(partner, c.group, c.unreadOnly, 10, c.most, 0);
        EXPECT_EQ(c.group ? Sequence(opened.groupPage) : Sequence(opened.personPage), c.page);
        EXPECT_TRUE(c.group ? opened.personPage.isEmpty() : opened.groupPage.isEmpty());
        EXPECT_EQ(opened.cleared, c.unread > 0 ? 1 : 0);
        EXPECT_EQ(RowCount(partner), 0);
        const int left = std::max(0, c.unread - int(c.page.size()));
        EXPECT_EQ(Unread(c.group), left) << "the page is read, the older unread wait for the slices";
        EXPECT_EQ(opened.olderUnread.conversationId.isEmpty(), left == 0);
        EXPECT_EQ(DbMarkOlderRead(opened.olderUnread, 100), left);
        EXPECT_EQ(Unread(c.group), 0);
        ClearTables();
    }
}

// The unread beyond the page are marked read in slices after the opening, up to the newest row
// the opening saw: a push that comes meanwhile stays unread and counted, and a box still open
// reads it without the older ones the slices have not reached yet.
TEST_F(ConversationOpeningTest, TheOlderUnreadAreMarkedInSlicesAndAPushMeanwhileStaysUnread)
{
    for (const bool group : {false, true}) {
        SCOPED_TRACE(group ? "group" : "person");
        const QString partner = QStringLiteral("busy");
        Conversation(partner, group ? 1 : 0, 1);
        if (group)
            FillGroup(partner, 60, 50);
        else
            FillPerson(partner, 60, 50);

        const TConversationOpening opened = DbOpenConversation(partner, group, false, 10, 20, 0);
        ASSERT_EQ(group ? opened.groupPage.size() : opened.personPage.size(), 20);
        EXPECT_EQ(Unread(group), 30);
        EXPECT_EQ(DbMarkOlderRead(opened.olderUnread, 7), 7);
        Push(partner, group, 61);
        EXPECT_EQ(RowCount(partner), 1);

        const TConversationOpening kept = DbOpenConversation(partner, group, true, 10, 20, opened.olderUnread.upTo);
        EXPECT_EQ(group ? Sequence(kept.groupPage) : Sequence(kept.personPage), QList<int>{61})
            << "the box still open gets the push, not the older rows waiting for their slices";
        EXPECT_TRUE(kept.olderUnread.conversationId.isEmpty());
        Push(partner, group, 62);

        int slices = 1;
        while (DbMarkOlderRead(opened.olderUnread, 7) > 0)
            ++slices;
        EXPECT_EQ(slices, 5) << "23 rows left after the first slice: three more of 7 and one of 2";
        EXPECT_EQ(Unread(group), 1) << "the push after the opening stays unread";
        EXPECT_EQ(RowCount(partner), 1);
        ClearTables();
    }
}

// A restart before the slices are done leaves the older messages unread and the row's count
// cleared; the next opening takes them in and its slices finish them.
TEST_F(ConversationOpeningTest, ARestartBeforeTheSlicesEndLeavesTheRestToTheNextOpening)
{
    Conversation("p1", 0, 1);
    FillPerson("p1", 60, 50);
    const TConversationOpening opened = DbOpenConversation("p1", false, false, 10, 20, 0);
    ASSERT_EQ(DbMarkOlderRead(opened.olderUnread, 7), 7);
    Restart();

    EXPECT_EQ(Unread(false), 23);
    EXPECT_EQ(RowCount("p1"), 0) << "the user opened the conversation: the list shows nothing unread";
    Push("p1", false, 61);

    const TConversationOpening again = DbOpenConversation("p1", false, false, 10, 20, 0);
    EXPECT_EQ(again.personPage.size(), 20);
    EXPECT_EQ(again.personPage.front().id, 61);
    EXPECT_EQ(RowCount("p1"), 0);
    EXPECT_EQ(DbMarkOlderRead(again.olderUnread, 100), 23);
    EXPECT_EQ(Unread(false), 0);
    EXPECT_EQ(Shell("select count(*) from tbmessagedetail"), "61") << "marking changes no row but its mark";
}

TEST_F(ConversationOpeningTest, OpeningAConversationTheStoreDoesNotHoldGivesNothing)
{
    const TConversationOpening opened = DbOpenConversation("nobody", false, false, 10, 300, 0);
    EXPECT_TRUE(opened.personPage.isEmpty());
    EXPECT_EQ(opened.cleared, 0);
}

// The system row's box lists the system notices and the system conversation's messages and
// clears that conversation's mark; the company row's box lists company notices only. A box
// filled behind the list marks nothing.
TEST_F(ConversationOpeningTest, NoticesOfThePinnedRows)
{
    DbSystemMsgSave(2, "s-old", 1, 100, "");
    DbSystemMsgSave(70, "c-new", 2, 200, "");
    Conversation(kSystemPartner, -1, 1);
    FillPerson(kSystemPartner, 2, 1);

    const auto behind = DbOpenNotices(true, false, kSystemPartner, NoticeMarks::Leave);
    EXPECT_EQ(behind.size(), 3);
    EXPECT_EQ(DbSystemMsgCount(1), 1) << "a box filled behind the list leaves its notices new";
    EXPECT_EQ(RowCount(kSystemPartner), 1) << "and the system conversation's count";
    EXPECT_EQ(Unread(false), 1) << "and its message unread";

    const auto first = DbOpenNotices(true, false, kSystemPartner, NoticeMarks::List);
    QStringList senders;
    for (const auto& n : first)
        senders.append(n.userid + QLatin1Char('/') + QString::number(n.fromchat) + QLatin1Char('/') + n.chatid);
    EXPECT_EQ(senders, (QStringList{"s-old/0/", "systemid/1/m2", "systemid/1/m1"}));
    EXPECT_EQ(RowCount(kSystemPartner), 0);
    EXPECT_EQ(DbSystemMsgCount(1), 0);
    EXPECT_EQ(Unread(false), 0);

    DbSystemMsgSave(3, "s-new", 1, 300, "");
    const auto again = DbOpenNotices(true, true, kSystemPartner, NoticeMarks::List);
    ASSERT_EQ(again.size(), 1) << "an open box gets only what is new";
    EXPECT_EQ(again[0].userid, "s-new");

    ASSERT_EQ(DbOpenNotices(false, false, kSystemPartner, NoticeMarks::Leave).size(), 1);
    EXPECT_EQ(DbOpenNotices(false, true, kSystemPartner, NoticeMarks::Leave).size(), 1) << "still new";
    const auto company = DbOpenNotices(false, false, kSystemPartner, NoticeMarks::List);
    ASSERT_EQ(company.size(), 1);
    EXPECT_EQ(company[0].userid, "c-new");
    EXPECT_TRUE(DbOpenNotices(false, true, kSystemPartner, NoticeMarks::List).isEmpty()) << "listed once";
}

TEST_F(ConversationOpeningTest, ListChangesCountThePinnedRowsAndFindTheNamedRow)
{
    DbSystemMsgSave(2, "s1", 1, 100, "");
    DbSystemMsgSave(70, "c1", 2, 200, "");
    DbSystemMsgSave(71, "c2", 2, 300, "");
    Conversation(kSystemPartner, -1, 2);
    Conversation("p1", 0, 1);

    const auto all = DbReadListChanges(kSystemPartner, true, "p1", 0);
    EXPECT_EQ(all.systemCount, 3) << "one new notice and the conversation's mark of 2";
    EXPECT_EQ(all.companyCount, 2);
    QStringList rows;
    for (const auto& r : all.rows)
        rows.append(r.senduserid);
    EXPECT_TRUE(rows.contains("p1"));

    const auto plain = DbReadListChanges(kSystemPartner, false, QString(), 0);
    EXPECT_EQ(plain.companyCount, 0) << "no company row, no company count";
    EXPECT_TRUE(plain.rows.isEmpty()) << "no partner named, no rows";
    EXPECT_EQ(DbSystemMsgCount(2), 2) << "reading changes nothing";
}

}  // namespace
