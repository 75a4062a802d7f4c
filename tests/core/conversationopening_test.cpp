#include "core/store/conversationopening.h"
#include "core/store/conversationstore.h"
#include "core/store/messagestore.h"
#include "core/store/systemmsgstore.h"
#include "tests/core/storefixture.h"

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

        const TConversationOpening opened = DbOpenConversation(partner, c.group, c.unreadOnly, 10, c.most);
        EXPECT_EQ(c.group ? Sequence(opened.groupPage) : Sequence(opened.personPage), c.page);
        EXPECT_TRUE(c.group ? opened.personPage.isEmpty() : opened.groupPage.isEmpty());
        EXPECT_EQ(opened.cleared, c.unread > 0 ? 1 : 0);
        EXPECT_EQ(RowCount(partner), 0);
        EXPECT_EQ(DbOpenConversation(partner, c.group, true, 10, c.most).personPage.size()
                      + DbOpenConversation(partner, c.group, true, 10, c.most).groupPage.size(),
                  0)
            << "the opened messages are read";
    }
}

TEST_F(ConversationOpeningTest, OpeningAConversationTheStoreDoesNotHoldGivesNothing)
{
    const TConversationOpening opened = DbOpenConversation("nobody", false, false, 10, 300);
    EXPECT_TRUE(opened.personPage.isEmpty());
    EXPECT_EQ(opened.cleared, 0);
}

// The system row's box lists the system notices and the system conversation's messages and
// clears that conversation's mark; the company row's box lists company notices only.
TEST_F(ConversationOpeningTest, NoticesOfThePinnedRows)
{
    DbSystemMsgSave(2, "s-old", 1, 100, "");
    DbSystemMsgSave(70, "c-new", 2, 200, "");
    Conversation(kSystemPartner, -1, 1);
    FillPerson(kSystemPartner, 2, 1);

    const auto first = DbOpenNotices(true, false, kSystemPartner);
    QStringList senders;
    for (const auto& n : first)
        senders.append(n.userid + QLatin1Char('/') + QString::number(n.fromchat) + QLatin1Char('/') + n.chatid);
    EXPECT_EQ(senders, (QStringList{"s-old/0/", "systemid/1/m2", "systemid/1/m1"}));
    EXPECT_EQ(RowCount(kSystemPartner), 0);

    DbSystemMsgSave(3, "s-new", 1, 300, "");
    const auto again = DbOpenNotices(true, true, kSystemPartner);
    ASSERT_EQ(again.size(), 1) << "an open box gets only what is new";
    EXPECT_EQ(again[0].userid, "s-new");

    const auto company = DbOpenNotices(false, false, kSystemPartner);
    ASSERT_EQ(company.size(), 1);
    EXPECT_EQ(company[0].userid, "c-new");
    EXPECT_TRUE(DbOpenNotices(false, true, kSystemPartner).isEmpty()) << "listed once";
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
