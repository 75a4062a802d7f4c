/*
 * Checks how single and group messages are stored, paged, counted and deleted, together with their
 * attachments. A message can be added only to a conversation that exists, which is why SetUp and
 * OpenConversation come before the adds. Pages follow time and then number, and reading one also
 * marks the conversation read, so unread counts have to be taken before a page. For conversations
 * whose numbers and times disagree the store keeps extra tables, filled by triggers and completed
 * at opening. Many expected results come from plain SQL run by Shell, so that the store's faster
 * ways of finding rows are measured against a simple one.
 */
#include "core/store/conversationstore.h"
#include "core/store/guidkey.h"
#include "core/store/messagestore.h"
#include "tests/core/storefixture.h"

#include <QSet>

#include <algorithm>
#include <iterator>

#include <thread>

namespace {

class LocalStoreMessageTest : public LocalStoreFixture {
protected:
    void SetUp() override
    {
        // The base class goes first: it opens the store that the conversation is then saved in.
        LocalStoreFixture::SetUp();
        OpenConversation("p1");
    }
    static void OpenConversation(const QString& partner)
    {
        tagEnumChatPersonParam item;
        item.senduserid = partner;
        DbMsgListSave(item, 1);
    }
    // Text and general id are built from the chat id, so a field read from the wrong row is
    // noticed. Tests about order pass their own number and date.
    static tagEnumChatParam Message(const QString& chatid, int sn = 1, std::int64_t date = 1000)
    {
        tagEnumChatParam m;
        m.id = sn;
        m.chatid = chatid;
        m.chatdate = date;
        m.remark = QStringLiteral("text of ") + chatid;
        m.chattype = 1;
        m.chatobj = 1;
        m.generalid = QStringLiteral("g-") + chatid;
        return m;
    }
    static tagChatAttachment File(const QString& resid, const QString& name, std::int64_t size)
    {
        tagChatAttachment a;
        a.resid = resid;
        a.filename = name;
        a.size = size;
        a.flag = 1;
        // The check string differs for each resource, so attachments that are mixed up can be told
        // apart.
        a.checkstr = QStringLiteral("chk-") + resid;
        return a;
    }
    // Adds messages sn 1..count to p1, one second apart; those above count - unread are unread.
    static void Fill(int count, int unread)
    {
        // With count 25 and unread 5 the condition holds for 21 to 25, so the unread messages are
        // the newest ones.
        for (int sn = 1; sn <= count; ++sn)
            ASSERT_EQ(
                DbMsgAdd("p1", Message(QStringLiteral("m%1").arg(sn), sn, 1000LL * sn), sn > count - unread ? 1 : 0),
                1);
    }
    // The plain statement's page, run by the sqlite3 shell, as "sn@date,...".
    QString ExpectedPage(const QString& partner, int before, int count) const
    {
        // An empty page would make group_concat give null; coalesce turns it into the empty text
        // that joining an empty list also gives. Equal times are ordered by the higher number
        // first.
        return Shell(QStringLiteral("select coalesce(group_concat(fsChatsn || '@' || fsChatdate), '') from (select"
                                    " d.fsChatsn, d.fsChatdate from tbmessagedetail d join tbmessagelist l on"
                                    " l.fsID=d.fsListID where l.fsSenduserid='%1' and d.fsChatsn<%2 order by"
                                    " d.fsChatdate desc, d.fsChatsn desc limit %3)")
                         .arg(partner)
                         .arg(before)
                         .arg(count));
    }
    // Reduces a page to its message numbers in page order, so a wrong order fails as well as a
    // wrong row.
    static QList<int> Sequence(const QList<tagEnumChatParam>& page)
    {
        QList<int> out;
        for (const auto& m : page)
            out.append(m.id);
        return out;
    }
};

TEST_F(LocalStoreMessageTest, AMessageIsStoredOncePerConversation)
{
    OpenConversation("p2");
    EXPECT_EQ(DbMsgAdd("p1", Message("m1"), 1), 1);
    EXPECT_EQ(DbMsgAdd("p1", Message("m1"), 1), 0);
    // The chat id is unique within one conversation, not in the whole table: the same id in p2 is
    // a new message.
    EXPECT_EQ(DbMsgAdd("p2", Message("m1"), 1), 1);
    // Without a conversation row there is no list id to attach the message to, so nothing is
    // stored and 0 comes back.
    EXPECT_EQ(DbMsgAdd("nobody", Message("m2"), 1), 0);
    EXPECT_EQ(Shell("select count(*) from tbmessagedetail"), "2");

    const auto page = DbMsgPage("p1", 10, PageRows::Newest, -1);
    ASSERT_TRUE(page.has_value());
    ASSERT_EQ(page->size(), 1);
    const auto& m = page->at(0);
    EXPECT_EQ(m.chatid, "m1");
    EXPECT_EQ(m.remark, "text of m1");
    EXPECT_EQ(m.generalid, "g-m1");
    EXPECT_EQ(m.chatdate, 1000);
    EXPECT_EQ(m.chattype, 1);
    EXPECT_EQ(m.chatobj, 1);
    // An unknown conversation gives no page at all, which a caller can tell from a known one that
    // has no messages.
    EXPECT_FALSE(DbMsgPage("nobody", 10, PageRows::Newest, -1).has_value());
}

TEST_F(LocalStoreMessageTest, AttachmentsAreAddedOnceAndOnlyResizedWhenTheMessageReturns)
{
    auto m = Message("m1");
    // The files are added as b, a, c, so neither the order of adding nor its reverse passes for
    // the order by name.
    m.attachfiles = {File("r2", "b.png", 20), File("r1", "a.txt", 10), File("r3", "c.amr", 30)};
    ASSERT_EQ(DbMsgAdd("p1", m, 1), 1);
    EXPECT_EQ(DbAttachCount("m1"), 3);
    const auto page = DbMsgPage("p1", 10, PageRows::Newest, -1);
    ASSERT_EQ(page->size(), 1);
    EXPECT_EQ(page->at(0).attachcount, 3);
    const auto files = page->at(0).attachfiles;
    ASSERT_EQ(files.size(), 3);
    EXPECT_EQ(files[0].filename, "a.txt") << "ordered by file name";
    EXPECT_EQ(files[2].filename, "c.amr");
    EXPECT_EQ(files[0].chatid, "m1");
    EXPECT_EQ(files[0].resid, "r1");
    EXPECT_EQ(files[0].size, 10);
    EXPECT_EQ(files[0].flag, 1);
    EXPECT_EQ(files[0].checkstr, "chk-r1");
    EXPECT_EQ(files[0].status, 0);

    // Deleting the conversation removes the message but not its attachments. The message that
    // returns is therefore new, while its three files are known and just take the new sizes.
    DbMsgListDelete("p1", 0);
    OpenConversation("p1");
    m.attachfiles = {File("r2", "b.png", 21), File("r1", "a.txt", 11), File("r3", "c.amr", 31)};
    ASSERT_EQ(DbMsgAdd("p1", m, 1), 1);
    EXPECT_EQ(DbAttachCount("m1"), 3);
    EXPECT_EQ(Shell("select group_concat(fsSize) from (select fsSize from tbmsgattach order by fsResid)"), "11,21,31");

    // A size of zero or less is refused, so the size known before is not lost.
    EXPECT_EQ(DbAttachSetSize("r1", 0), 0);
    EXPECT_EQ(DbAttachSetSize("r1", -5), 0);
    EXPECT_EQ(Shell("select fsSize from tbmsgattach where fsResid='r1'"), "11");
    EXPECT_TRUE(DbAttachList("none").isEmpty());
}

// A page can take only each message's first files; the rest come in slices that stitch up to the
// whole list in the order the sqlite3 shell gives, and the message keeps how many it has.
TEST_F(LocalStoreMessageTest, APageTakesTheFirstFilesAndSlicesReadTheRestInTheirOrder)
{
    // The counts lie around the first 20 files: none, fewer, just as many, and one more, which
    // leaves a slice of one. With 2,503 files the slices after the first 20 hold 1,000, 1,000 and
    // 483.
    constexpr int kFirst = 20;
    const struct {
        const char* chatId;
        int files;
        int slice;
    } cases[] = {{"none", 0, 7},         {"few", 5, 7},        {"first", kFirst, 7}, {"one-more", kFirst + 1, 7},
                 {"many", 2'503, 1'000}, {"same-names", 40, 3}};
    int sn = 0;
    for (const auto& c : cases) {
        ++sn;
        auto m = Message(QString::fromLatin1(c.chatId), sn, 1000LL * sn);
        for (int i = 0; i < c.files; ++i) {
            // Names out of their order and some alike: the order is the name's, then the row's.
            const QString name = QString::fromLatin1(c.chatId) == QStringLiteral("same-names")
                ? QStringLiteral("same.doc")
                : QStringLiteral("第%1号.doc").arg((i * 7919) % (c.files + 1));
            // The resource id carries the order of adding, which file names that are alike cannot
            // show. Sizes start at 1 because a size of 0 is not accepted as one.
            m.attachfiles.append(File(QStringLiteral("%1-%2").arg(QString::fromLatin1(c.chatId)).arg(i), name, i + 1));
        }
        ASSERT_EQ(DbMsgAdd("p1", m, 1), 1);
    }
    const auto page = DbMsgPage("p1", 10, PageRows::Newest, -1, kFirst);
    ASSERT_EQ(page->size(), int(std::size(cases)));
    for (const auto& message : *page) {
        // The page lists the newest message first, the reverse of the table, so the case is looked
        // up by chat id.
        const auto& c = *std::find_if(std::begin(cases), std::end(cases), [&](const auto& one) {
            return message.chatid == QString::fromLatin1(one.chatId);
        });
        SCOPED_TRACE(c.chatId);
        EXPECT_EQ(message.attachcount, c.files);
        EXPECT_EQ(message.attachfiles.size(), std::min(c.files, kFirst));
        QList<tagChatAttachment> stitched = message.attachfiles;
        // The files read so far are the offset of the next slice, so a gap or an overlap would
        // show in the stitched list. The loop ends at the first empty slice.
        for (QList<tagChatAttachment> slice;
             !(slice = DbAttachSlice(message.chatid, int(stitched.size()), c.slice)).isEmpty();) {
            EXPECT_LE(slice.size(), c.slice);
            stitched += slice;
        }
        QStringList ids;
        for (const auto& file : stitched)
            ids.append(file.resid);
        EXPECT_EQ(
            ids.join(u','),
            Shell(QStringLiteral("select coalesce(group_concat(fsResid), '') from (select fsResid from tbmsgattach"
                                 " where fsChatid='%1' order by fsFilename, rowid)")
                      .arg(message.chatid)));
        QStringList listed;
        for (const auto& file : DbAttachList(message.chatid))
            listed.append(file.resid);
        EXPECT_EQ(listed, ids) << "the whole list reads in the same order";
    }
    // The first files of a message are found by its index, not by sorting all of them.
    const QString plan = Shell(QStringLiteral("explain query plan select fsResid from tbmsgattach where fsChatid='many'"
                                              " order by fsFilename asc, rowid asc limit 20"));
    // SQLite names the index it uses in the plan, and "TEMP B-TREE" when it has to sort. With the
    // sort gone, it can stop after the first 20 rows however many files the message has.
    EXPECT_TRUE(plan.contains(QStringLiteral("tbmsgattach_fsChatidName"))) << plan.toStdString();
    EXPECT_FALSE(plan.contains(QStringLiteral("TEMP B-TREE"))) << plan.toStdString();
}

// The list row's count is only a mark (1 after any push); the number of unread messages is
// counted from the rows, per conversation and per table, and falls to 0 once a page is read.
TEST_F(LocalStoreMessageTest, UnreadCountsComeFromTheRowsOfOneConversation)
{
    OpenConversation("p2");
    OpenConversation("g1");
    // Messages 14 to 25 are unread, which makes 12.
    Fill(25, 12);
    ASSERT_EQ(DbMsgAdd("p2", Message("other", 1), 1), 1);
    for (int sn = 1; sn <= 14; ++sn) {
        tagEnumGroupChatParam m;
        m.id = sn;
        m.chatid = QStringLiteral("g%1").arg(sn);
        m.chatdate = 1000LL * sn;
        // The odd numbers from 1 to 13 are added as unread, which makes 7 of the 14.
        ASSERT_EQ(DbGroupMsgAdd("g1", m, sn % 2), 1);
    }
    // Sets the list row's count to 1 while 12 rows are unread, so a count taken from the list row
    // would be found out.
    DbMsgListSetLast("p1", 25000, "x", 1, 25, 0);
    const QString p1 = DbMsgListGetId("p1");
    const QString g1 = DbMsgListGetId("g1");
    EXPECT_EQ(DbMsgUnreadCount(p1), 12);
    EXPECT_EQ(DbMsgUnreadCount(p1),
              Shell("select count(*) from tbmessagedetail where fsListID='" + p1 + "' and fsStatus=1").toInt());
    EXPECT_EQ(DbGroupMsgUnreadCount(g1), 7);
    EXPECT_EQ(DbMsgUnreadCount(DbMsgListGetId("p2")), 1);
    // The list id is valid, but its messages are in the other table; the two counts must not mix.
    EXPECT_EQ(DbGroupMsgUnreadCount(p1), 0) << "each table counts its own rows";
    EXPECT_EQ(DbMsgUnreadCount(g1), 0);
    EXPECT_EQ(DbMsgUnreadCount(QString()), 0);
    EXPECT_EQ(DbMsgUnreadCount("no-such-id"), 0);

    // The page holds 10 messages, yet all 12 unread ones count as read afterwards. The other
    // conversation keeps its own.
    ASSERT_TRUE(DbMsgPage("p1", 10, PageRows::Newest, -1).has_value());
    EXPECT_EQ(DbMsgUnreadCount(p1), 0);
    EXPECT_EQ(DbMsgUnreadCount(DbMsgListGetId("p2")), 1);
    ASSERT_TRUE(DbGroupMsgPage("g1", 10, PageRows::Newest, -1).has_value());
    EXPECT_EQ(DbGroupMsgUnreadCount(g1), 0);
}

TEST_F(LocalStoreMessageTest, PagesComeNewestFirstAndMarkTheConversationRead)
{
    Fill(25, 5);
    // A before value of -1 means no anchor. Otherwise the anchor itself is left out: below 20 the
    // page starts at 19, and below 4 just three rows remain of the ten asked for.
    const struct {
        const char* name;
        int count;
        PageRows rows;
        int before;
        QList<int> expected;
    } cases[] = {
        {"newest ten", 10, PageRows::Newest, -1, {25, 24, 23, 22, 21, 20, 19, 18, 17, 16}},
        {"ten below an anchor", 10, PageRows::Newest, 20, {19, 18, 17, 16, 15, 14, 13, 12, 11, 10}},
        {"deep anchor", 10, PageRows::Newest, 4, {3, 2, 1}},
        {"every row", 0, PageRows::All, -1, {25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13,
                                             12, 11, 10, 9,  8,  7,  6,  5,  4,  3,  2,  1}},
        {"every row below an anchor", 0, PageRows::All, 3, {2, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto page = DbMsgPage("p1", c.count, c.rows, c.before);
        ASSERT_TRUE(page.has_value());
        EXPECT_EQ(Sequence(*page), c.expected);
    }
}

// Service numbers and times need not agree; pages follow the time whichever way the
// anchor's rows are found.
TEST_F(LocalStoreMessageTest, AnchoredPagesFollowTimeWhenNumbersDisagree)
{
    // These are the times of numbers 1 to 6. Below anchor 5 the order by time is 1 at 600, 2 at
    // 500, 4 at 400 and 3 at 100, so a page of three is 1, 2, 4.
    const std::int64_t dates[] = {600, 500, 100, 400, 300, 200};
    for (int sn = 1; sn <= 30; ++sn) {
        const std::int64_t date = sn <= 6 ? dates[sn - 1] : 1000LL * sn;
        ASSERT_EQ(DbMsgAdd("p1", Message(QStringLiteral("m%1").arg(sn), sn, date), 0), 1);
    }
    // The second conversation uses the same numbers with later times, so a page that looked past
    // its own conversation would take these rows first.
    OpenConversation("p2");
    for (int sn = 1; sn <= 4; ++sn)
        ASSERT_EQ(DbMsgAdd("p2", Message(QStringLiteral("other%1").arg(sn), sn, 10000 + sn), 0), 1);
    // Deep anchors (found by number range) and anchors near the top (found by time order).
    EXPECT_EQ(Sequence(*DbMsgPage("p1", 3, PageRows::Newest, 5)), (QList<int>{1, 2, 4}));
    EXPECT_EQ(Sequence(*DbMsgPage("p1", 3, PageRows::Newest, 3)), (QList<int>{1, 2}));
    EXPECT_EQ(Sequence(*DbMsgPage("p1", 3, PageRows::Newest, 29)), (QList<int>{28, 27, 26}));
    EXPECT_EQ(Sequence(*DbMsgPage("p1", 2, PageRows::Newest, 9)), (QList<int>{8, 7}));
    // Number 7 has time 7000 and leads; after it the page goes on into the mixed part by time,
    // with 1, 2 and 4.
    EXPECT_EQ(Sequence(*DbMsgPage("p1", 4, PageRows::Newest, 8)), (QList<int>{7, 1, 2, 4}));
}

// Pages below every anchor, checked against the plain statement run by the sqlite3 shell:
// conversations whose numbers and times agree (with equal times and equal numbers), one
// that disagrees from the start and one that turns to disagree with a late message.
TEST_F(LocalStoreMessageTest, AnchoredPagesMatchThePlainStatementWhateverTheOrder)
{
    struct Row {
        int sn;
        std::int64_t date;
    };
    // "agree" holds two messages at time 200 and two with number 6, because equal values must not
    // count as disorder. In "turns" number 9 has time 50, older than all before it, and that one
    // row makes the conversation mixed.
    const struct {
        const char* partner;
        std::vector<Row> rows;
        // Whether the store must have listed the conversation in tbmixedorder after its messages
        // were added.
        bool mixed;
    } conversations[] = {
        {"agree",
         {{1, 100}, {2, 200}, {3, 200}, {4, 300}, {6, 600}, {6, 650}, {9, 900}, {10, 1000}, {12, 1200}},
         false},
        {"disagree", {{1, 600}, {2, 500}, {3, 100}, {4, 400}, {5, 300}, {7, 700}, {8, 800}}, true},
        // in order at first; the last one, an old message with a high number, turns it
        {"turns", {{2, 200}, {3, 300}, {5, 500}, {8, 800}, {9, 50}}, true},
        // a message filling a gap in the numbers at the right time keeps the order
        {"gap", {{2, 200}, {6, 600}, {4, 400}, {5, 500}, {1, 100}, {9, 900}}, false},
    };
    int chat = 0;
    for (const auto& c : conversations) {
        OpenConversation(c.partner);
        for (const Row& r : c.rows)
            ASSERT_EQ(DbMsgAdd(c.partner, Message(QStringLiteral("c%1").arg(++chat), r.sn, r.date), 0), 1);
    }
    // The pages are read after all conversations are filled, so each is checked with the others'
    // rows in the same table.
    for (const auto& c : conversations) {
        SCOPED_TRACE(c.partner);
        EXPECT_EQ(Shell(QStringLiteral("select count(*) from tbmixedorder m join tbmessagelist l on l.fsID=m.fsListID"
                                       " where l.fsSenduserid='%1'")
                            .arg(c.partner)),
                  c.mixed ? "1" : "0");
        // Anchor 0 lies below every number and gives an empty page; 13 and 14 lie above the
        // highest number, 12, and take in the whole conversation.
        for (int before = 0; before <= 14; ++before) {
            for (int count : {1, 2, 3, 10}) {
                SCOPED_TRACE(testing::Message() << "before " << before << " count " << count);
                const QString expected = Shell(
                    QStringLiteral(
                        "select coalesce(group_concat(fsChatsn || '@' || fsChatdate), '') from (select d.fsChatsn,"
                        " d.fsChatdate from tbmessagedetail d join tbmessagelist l on l.fsID=d.fsListID"
                        " where l.fsSenduserid='%1' and d.fsChatsn<%2 order by d.fsChatdate desc,"
                        " d.fsChatsn desc limit %3)")
                        .arg(c.partner)
                        .arg(before)
                        .arg(count));
                const auto page = DbMsgPage(c.partner, count, PageRows::Newest, before);
                ASSERT_TRUE(page.has_value());
                QStringList got;
                for (const auto& m : *page)
                    got.append(QStringLiteral("%1@%2").arg(m.id).arg(m.chatdate));
                EXPECT_EQ(got.join(u','), expected);
            }
        }
    }
}

// Writes a page in the same "number@time" form that ExpectedPage returns, so a failure shows both
// values of the wrong row.
QString PageText(const QList<tagEnumChatParam>& page)
{
    QStringList got;
    for (const auto& m : page)
        got.append(QStringLiteral("%1@%2").arg(m.id).arg(m.chatdate));
    return got.join(u',');
}

// A long conversation in mixed order, its numbers spread over many runs of 256 (negative
// ones too, below every anchor: a negative anchor asks for the newest page), with old messages numbered high, new ones numbered low, a time moved later by
// the service's answer and a message deleted, paged below anchors in every run.
TEST_F(LocalStoreMessageTest, MixedOrderPagesAcrossManyRunsMatchThePlainStatement)
{
    OpenConversation("long");
    // The seed is fixed, so the same conversation is built in each run and a failure can be
    // repeated. The unsigned multiplication may wrap around; the result is taken from the upper
    // bits and lies between 0 and 32767.
    std::uint32_t seed = 7;
    const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, int(seed >> 16 & 0x7fff); };
    int chat = 0;
    // Numbers grow in steps of 1 to 5, so there are gaps, and anchors often fall on a number that
    // no message has.
    for (int sn = -300; sn < 3000; sn += 1 + next() % 5) {
        // mostly in order; one in twenty far out of it either way
        std::int64_t date = 100000LL + 10LL * sn;
        // The shift is at most 19,990 either way. As one number is worth 10, a message can end up
        // about 2,000 numbers away from its place, several runs of 256 off.
        if (next() % 20 == 0)
            date += (next() % 2 ? 1 : -1) * 10LL * (next() % 2000);
        ASSERT_EQ(DbMsgAdd("long", Message(QStringLiteral("l%1").arg(++chat), sn, date), 0), 1);
    }
    // two messages with equal times in different runs
    ASSERT_EQ(DbMsgAdd("long", Message("tie1", 3100, 50000), 0), 1);
    // Number 5 is in the first run from 0 and 3100 in a much later one. Their equal times mean
    // that the number has to decide across runs.
    ASSERT_EQ(DbMsgAdd("long", Message("tie2", 5, 50000), 0), 1);
    ASSERT_EQ(Shell("select count(*) from tbmixedorder"), "1");
    // an old message's time moved to the newest, then a message deleted
    ASSERT_EQ(DbMsgSetSent("l10", "l10-sent", 900000, 0), 1);
    // A deleted message must not come back through the times kept for its run.
    ASSERT_EQ(DbMsgDelete("long", "l500"), 1);
    // The anchors lie on the edges of runs, such as 255, 256 and 257, and within them; 3101 is
    // just above the highest number, and 5000 is far beyond it.
    for (int before : {0, 1, 6, 255, 256, 257, 700, 1024, 1500, 2047, 2900, 3001, 3101, 5000}) {
        for (int count : {1, 10, 40}) {
            SCOPED_TRACE(testing::Message() << "before " << before << " count " << count);
            const auto page = DbMsgPage("long", count, PageRows::Newest, before);
            ASSERT_TRUE(page.has_value());
            EXPECT_EQ(PageText(*page).toStdString(), ExpectedPage("long", before, count).toStdString());
        }
    }
}

// A store that lists its mixed-order conversations but has no runs' times yet gets them
// at opening, and keeps them from then on.
TEST_F(LocalStoreMessageTest, OpeningAStoreWithoutRunTimesFillsThem)
{
    OpenConversation("mixed");
    // Number 3 gets time 5000 where 30 would be in order, which is later than all numbers below
    // 500. Below anchor 400 it therefore comes first, followed by 399 with time 3990.
    for (int sn = 1; sn <= 600; ++sn)
        ASSERT_EQ(DbMsgAdd("mixed", Message(QStringLiteral("x%1").arg(sn), sn, sn == 3 ? 5000 : 10LL * sn), 0), 1);
    // The store is closed first, so that the tables and triggers are dropped with no connection of
    // its own open and the next opening starts from the changed file.
    store_.reset();
    Shell(
        "drop trigger tbmessagedetail_block; drop trigger tbmessagedetail_reblock;"
        " drop trigger tbmessagegroupdetail_block; drop trigger tbmessagegroupdetail_reblock;"
        " drop trigger tbmixedorder_fill; drop table tbmessagedetail_blocks; drop table tbmessagegroupdetail_blocks;");
    store_ = std::make_unique<TdmOtherStore>(folder_);
    ASSERT_TRUE(store_->OpenLocalDb());
    EXPECT_EQ(PageText(*DbMsgPage("mixed", 2, PageRows::Newest, 400)), ExpectedPage("mixed", 400, 2));
    EXPECT_EQ(Sequence(*DbMsgPage("mixed", 2, PageRows::Newest, 400)), (QList<int>{3, 399}));
    // The opening must also have put the triggers back: number 0 with time 5001 is later than
    // number 3 and has to lead the page at once.
    ASSERT_EQ(DbMsgAdd("mixed", Message("late", 0, 5001), 0), 1);
    EXPECT_EQ(Sequence(*DbMsgPage("mixed", 2, PageRows::Newest, 400)), (QList<int>{0, 3}));
    // p1 turns mixed later: its runs come with it
    Fill(300, 0);
    // Number 301 with time 5 is older than all 300 messages before it, and this one add turns p1
    // to mixed order.
    ASSERT_EQ(DbMsgAdd("p1", Message("old", 301, 5), 0), 1);
    EXPECT_EQ(Sequence(*DbMsgPage("p1", 3, PageRows::Newest, 302)), (QList<int>{300, 299, 298}));
    // Numbers 1 to 255 make one run and 256 to 301 the next, so two rows are expected, also for
    // the messages added while p1 was still in order.
    EXPECT_EQ(Shell("select count(*) from tbmessagedetail_blocks b join tbmessagelist l on l.fsID=b.fsListID"
                    " where l.fsSenduserid='p1'"),
              "2");
}

// A store made before the list of mixed-order conversations gets it filled at opening.
TEST_F(LocalStoreMessageTest, OpeningAnOlderStoreListsItsMixedOrderConversations)
{
    OpenConversation("mixed");
    ASSERT_EQ(DbMsgAdd("mixed", Message("x1", 1, 500), 0), 1);
    // A higher number with an earlier time is enough to make the conversation mixed; p1, filled in
    // order, must stay off the list.
    ASSERT_EQ(DbMsgAdd("mixed", Message("x2", 2, 400), 0), 1);
    Fill(5, 0);
    store_.reset();
    // Takes away the list, the indexes by number and the triggers that keep the list, which leaves
    // a store as it was before mixed order was recorded.
    Shell("drop trigger tbmessagedetail_order; drop trigger tbmessagedetail_reorder;"
          " drop trigger tbmessagegroupdetail_order; drop trigger tbmessagegroupdetail_reorder;"
          " drop index tbmessagedetail_fsListIDsn; drop index tbmessagegroupdetail_fsListIDsn;"
          " drop table tbmixedorder;");
    store_ = std::make_unique<TdmOtherStore>(folder_);
    ASSERT_TRUE(store_->OpenLocalDb());
    // Opening has to work the list out from the messages already stored, since no trigger saw them
    // come in.
    EXPECT_EQ(Shell("select l.fsSenduserid from tbmixedorder m join tbmessagelist l on l.fsID=m.fsListID"), "mixed");
    EXPECT_EQ(Sequence(*DbMsgPage("mixed", 1, PageRows::Newest, 3)), QList<int>{1});
    EXPECT_EQ(Sequence(*DbMsgPage("p1", 2, PageRows::Newest, 4)), (QList<int>{3, 2}));
    // The triggers are back: a late old message turns p1.
    ASSERT_EQ(DbMsgAdd("p1", Message("late", 6, 10), 0), 1);
    // p1 has joined the conversation that was listed at opening.
    EXPECT_EQ(Shell("select count(*) from tbmixedorder"), "2");
    EXPECT_EQ(Sequence(*DbMsgPage("p1", 2, PageRows::Newest, 7)), (QList<int>{5, 4}));
}

TEST_F(LocalStoreMessageTest, APageMarksEveryUnreadMessageRead)
{
    Fill(25, 5);
    const auto unread = DbMsgPage("p1", 0, PageRows::Unread, -1);
    // Mode 1 first: the unread ones, newest first.
    EXPECT_EQ(Sequence(*unread), (QList<int>{25, 24, 23, 22, 21}));
    EXPECT_EQ(Shell("select count(*) from tbmessagedetail where fsStatus=1"), "0");
    // The first call has marked them read, so asking again gives an empty page, not a missing one.
    EXPECT_TRUE(DbMsgPage("p1", 0, PageRows::Unread, -1)->isEmpty());

    // Marks numbers 1 to 5 unread again. The newest ten are 16 to 25, so none of the marked rows
    // is on the page that follows.
    Shell("update tbmessagedetail set fsStatus=1 where fsChatsn<=5");
    const auto newest = DbMsgPage("p1", 10, PageRows::Newest, -1);
    EXPECT_EQ(newest->size(), 10);
    EXPECT_EQ(Shell("select count(*) from tbmessagedetail where fsStatus=1"), "0")
        << "also the unread messages the page did not return";
}

TEST_F(LocalStoreMessageTest, MaxSnCoversTheWholeTable)
{
    // An empty table gives 0, not an error.
    EXPECT_EQ(DbMsgMaxSn(), 0);
    EXPECT_EQ(DbGroupMsgMaxSn(), 0);
    OpenConversation("p2");
    DbMsgAdd("p1", Message("a", 5), 1);
    DbMsgAdd("p2", Message("b", 9), 1);
    // The highest number is in p2, so the value is not tied to one conversation.
    EXPECT_EQ(DbMsgMaxSn(), 9);
    tagEnumGroupChatParam g;
    g.chatid = "g";
    g.id = 3;
    DbGroupMsgAdd("p1", g, 1);
    // Group messages are numbered on their own: the 9 of the other table does not count here.
    EXPECT_EQ(DbGroupMsgMaxSn(), 3);
}

TEST_F(LocalStoreMessageTest, GroupMessagesKeepEveryStoredField)
{
    // The text fields hold different values, so two columns swapped between writing and reading
    // would be noticed.
    tagEnumGroupChatParam g;
    g.id = 7;
    g.chatid = "g7";
    g.chatdate = 1'500'000'000'123LL;
    g.sendertype = 2;
    g.chatobj = 1;
    g.remark = "hi";
    g.s101 = "Zhang";
    g.s102 = "Acme";
    g.contactcardid = "cc";
    g.contactcard101 = "Li";
    g.senderuserid = "su";
    g.senderid = "sc";
    g.attachfiles = {File("r9", "x.jpg", 9)};
    ASSERT_EQ(DbGroupMsgAdd("p1", g, 1), 1);
    EXPECT_EQ(DbGroupMsgAdd("p1", g, 1), 0);
    const auto page = DbGroupMsgPage("p1", 10, PageRows::Newest, -1);
    ASSERT_EQ(page->size(), 1);
    const auto& r = page->at(0);
    EXPECT_EQ(r.id, 7);
    EXPECT_EQ(r.chatdate, 1'500'000'000'123LL);
    EXPECT_EQ(r.sendertype, 2);
    EXPECT_EQ(r.s101, "Zhang");
    EXPECT_EQ(r.s102, "Acme");
    EXPECT_EQ(r.contactcardid, "cc");
    EXPECT_EQ(r.contactcard101, "Li");
    EXPECT_EQ(r.senderuserid, "su");
    EXPECT_EQ(r.senderid, "sc");
    EXPECT_EQ(r.attachcount, 1);
    ASSERT_EQ(r.attachfiles.size(), 1);
    EXPECT_EQ(r.attachfiles[0].resid, "r9");
    // Reading the group page marked the message read, as it does for single messages.
    EXPECT_EQ(Shell("select count(*) from tbmessagegroupdetail where fsStatus=1"), "0");
    EXPECT_FALSE(DbGroupMsgPage("nobody", 10, PageRows::Newest, -1).has_value());
}

// Values shaped like SQL reach the tables as plain text: they are stored, found and
// deleted exactly, and a delete of one of them touches nothing else.
TEST_F(LocalStoreMessageTest, HostileTextsAreStoredAndFoundAsPlainText)
{
    // Some of these would match more than themselves if they were taken as a pattern, others would
    // end a quoted text or name a column. Each must stand for just its own characters.
    const QStringList values = {"fsChatid",
                                "\"",
                                "'",
                                "%",
                                "_",
                                "' OR 1=1 --",
                                "\" OR \"\"=\"",
                                "a%b_c",
                                "x'); delete from tbmessagedetail; --",
                                "back\\slash",
                                "line\nbreak",
                                "NULL"};
    OpenConversation("victim");
    // Sits in a conversation of its own and is counted again at the end; a delete that reached too
    // far would take it.
    ASSERT_EQ(DbMsgAdd("victim", Message("keep-me"), 1), 1);
    for (int i = 0; i < values.size(); ++i) {
        auto m = Message(values[i], i + 1, 1000 + i);
        // The same value is used as chat id and as text, so both ways into the table are tried and
        // the two sets can be compared.
        m.remark = values[i];
        ASSERT_EQ(DbMsgAdd("p1", m, 0), 1) << values[i].toStdString();
    }
    const auto page = DbMsgPage("p1", 0, PageRows::All, -1);
    ASSERT_EQ(page->size(), values.size());
    QSet<QString> ids, texts;
    for (const auto& m : *page) {
        ids.insert(m.chatid);
        texts.insert(m.remark);
    }
    EXPECT_EQ(ids, QSet<QString>(values.begin(), values.end()));
    EXPECT_EQ(texts, ids);

    for (int i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(values[i].toStdString());
        EXPECT_EQ(DbMsgDelete("p1", values[i]), 1);
        // After the first delete 11 of the 12 are left, then 10, and so on. If "%" were taken as a
        // pattern, the count would fall too far at that step.
        EXPECT_EQ(DbMsgPage("p1", 0, PageRows::All, -1)->size(), values.size() - i - 1);
    }
    EXPECT_EQ(DbMsgPage("victim", 0, PageRows::All, -1)->size(), 1);

    // The partner id is tried in the same way, as it is part of both the insert and the lookup of
    // the key.
    for (const QString& partner : values) {
        OpenConversation(partner);
        EXPECT_EQ(DbMsgListGetId(partner).size(), 36);
    }
    EXPECT_EQ(DbMsgListFind("' OR 1=1 --").size(), 1);
    // The quote is found in two partner ids: the one that is just a quote, and the one with OR in
    // it.
    EXPECT_EQ(DbMsgListFind("\"").size(), 2);
}

TEST_F(LocalStoreMessageTest, DeleteActsOnTheGivenConversationOfTheLocalUserOnly)
{
    OpenConversation("p2");
    // The same chat id ends up in three places: in p1 and p2 of u1, and in p1 of u2. One delete
    // has to leave two of them.
    DbMsgAdd("p1", Message("same"), 1);
    DbMsgAdd("p2", Message("same"), 1);
    LogInAs("u2");
    OpenConversation("p1");
    DbMsgAdd("p1", Message("same"), 1);
    LogInAs("u1");

    EXPECT_EQ(DbMsgDelete("p1", "same"), 1);
    EXPECT_EQ(Shell("select count(*) from tbmessagedetail where fsChatid='same'"), "2");
    EXPECT_EQ(DbMsgPage("p2", 10, PageRows::Newest, -1)->size(), 1);
    LogInAs("u2");
    EXPECT_EQ(DbMsgPage("p1", 10, PageRows::Newest, -1)->size(), 1) << "another user's copy stays";
    EXPECT_EQ(DbMsgDelete("nobody", "same"), 0);
}

// Two local users talk to the same partner; each store step of the one logged in finds that
// user's conversation, whichever user's row the partner's index lists first, and a message
// the other user already has is still new to this one.
TEST_F(LocalStoreMessageTest, EachStepFindsTheConversationOfTheLoggedInUser)
{
    // Both directions are tried, because a lookup by partner alone would find the right row for
    // one of the two users by chance.
    const struct {
        const char* acting;
        const char* other;
        // The acting user's row ends with the new line, count 0 and its one message read. The
        // other user's row keeps "hello", count 3 and its message unread.
        const char* expected;  // user:last line:count:unread/all, by user
    } cases[] = {
        {"u1", "u2", "u1:mine:0:0/1\nu2:hello:3:1/1"},
        {"u2", "u1", "u1:hello:3:1/1\nu2:mine:0:0/1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.acting);
        Shell("delete from tbmessagelist; delete from tbmessagedetail;");
        for (const char* user : {"u1", "u2"}) {
            LogInAs(user);
            tagEnumChatPersonParam item;
            item.senduserid = "p1";
            item.lastchat = "hello";
            item.count = 3;
            DbMsgListSave(item, 1);
        }
        // The other user stores the message first, so the add below fails if the check for a known
        // message ignores whose conversation it is in.
        LogInAs(c.other);
        ASSERT_EQ(DbMsgAdd("p1", Message("m"), 1), 1);
        LogInAs(c.acting);
        EXPECT_EQ(DbMsgAdd("p1", Message("m"), 1), 1);
        EXPECT_EQ(DbMsgAdd("p1", Message("m"), 1), 0);
        EXPECT_EQ(DbMsgListSetLast("p1", 5000, "mine", 2, 9, 0), 1);
        const auto page = DbMsgPage("p1", 0, PageRows::Unread, -1);
        ASSERT_TRUE(page.has_value());
        EXPECT_EQ(page->size(), 1);
        // The count was set to 2 just above, so there is something to clear and one row is
        // changed.
        EXPECT_EQ(DbMsgListClearCount("p1"), 1);
        EXPECT_EQ(Shell("select fsUserid||':'||fsLastchat||':'||fsCount||':'"
                        "||(select count(*) from tbmessagedetail d where d.fsListID=l.fsID and d.fsStatus=1)||'/'"
                        "||(select count(*) from tbmessagedetail d where d.fsListID=l.fsID)"
                        " from tbmessagelist l order by fsUserid"),
                  QString::fromUtf8(c.expected));
    }
    LogInAs("u1");
}

TEST_F(LocalStoreMessageTest, SetPathActsOnTheLocalUsersAttachmentsOnly)
{
    auto mine = Message("m-mine");
    mine.attachfiles = {File("r1", "a.png", 10)};
    DbMsgAdd("p1", mine, 1);
    LogInAs("u2");
    OpenConversation("p1");
    auto theirs = Message("m-theirs");
    // The resource id is the same as in the first user's message, so the id alone does not tell
    // which row to change.
    theirs.attachfiles = {File("r1", "a.png", 10)};
    DbMsgAdd("p1", theirs, 1);
    LogInAs("u1");

    // One row changed, not two: the path is one user's local file and says nothing about the other
    // user's copy.
    EXPECT_EQ(DbAttachSetPath("r1", "/home/u1/a.png", 1), 1);
    const auto list = DbAttachList("m-mine");
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].pathfile, "/home/u1/a.png");
    EXPECT_EQ(list[0].status, 1);
    EXPECT_EQ(DbAttachList("m-theirs").value(0).status, 0);
    EXPECT_EQ(DbAttachList("m-theirs").value(0).pathfile, QString());
    EXPECT_EQ(DbAttachSetPath("r-unknown", "/x", 1), 0);
}

TEST_F(LocalStoreMessageTest, TwoThreadsAddingTheSameMessagesStoreEachOnce)
{
    // Both threads add the same 150 messages, each with one file. The check for a known message
    // and the insert have to hold together, or a message or its file would be stored twice.
    const auto add = [] {
        LogInAs("u1");
        for (int sn = 1; sn <= 150; ++sn) {
            auto m = Message(QStringLiteral("m%1").arg(sn), sn);
            m.attachfiles = {File(QStringLiteral("r%1").arg(sn), "f", 1)};
            DbMsgAdd("p1", m, 1);
        }
    };
    std::thread first(add);
    std::thread second(add);
    first.join();
    second.join();
    EXPECT_EQ(Shell("select count(*) from tbmessagedetail"), "150");
    EXPECT_EQ(Shell("select count(*) from tbmsgattach"), "150");
}

// The keys link rows of different tables as text, so their form has to be the same each time: 32
// digits and 4 dashes make the 36 characters.
TEST(LocalStoreKey, NewGuidKeyIsAnUpperCaseGuidWithoutBraces)
{
    QSet<QString> seen;
    for (int i = 0; i < 1000; ++i) {
        const QString key = NewGuidKey();
        ASSERT_EQ(key.size(), 36);
        for (const int dash : {8, 13, 18, 23})
            EXPECT_EQ(key[dash], '-');
        EXPECT_EQ(key, key.toUpper());
        EXPECT_FALSE(key.contains('{'));
        seen.insert(key);
    }
    // A set drops duplicates, so its size shows that no key came twice.
    EXPECT_EQ(seen.size(), 1000);
}

}  // namespace
