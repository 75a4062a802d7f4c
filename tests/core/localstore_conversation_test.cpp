/*
 * Checks the conversation list, tbmessagelist, which holds one row for each local user and
 * partner. DbMsgListSave inserts or updates that row, the find and page functions read it back for
 * the logged-in user, and the setters change parts of it. Its fsID links the stored messages to
 * it, so the id has to outlive updates, and deleting a conversation takes its messages along.
 * Shell looks at the tables past the store's own functions, and puts in states that those
 * functions would not write.
 */
#include "core/store/conversationstore.h"
#include "core/store/localdb.h"
#include "core/store/messagestore.h"
#include "core/store/storeerror.h"
#include "tests/core/storefixture.h"

#include <cctype>
#include <thread>

namespace {

class LocalStoreConversationTest : public LocalStoreFixture {
protected:
    // The texts are built from the partner id, so a row mixed up with another shows at once. The
    // count starts at 1, which gives the clearing tests something to clear.
    static tagEnumChatPersonParam Conversation(const QString& partner, std::int64_t lasttime = 0, int kind = 0)
    {
        tagEnumChatPersonParam item;
        item.senduserid = partner;
        item.senderid = QStringLiteral("card-") + partner;
        item.name = QStringLiteral("name ") + partner;
        item.remark = QStringLiteral("company ") + partner;
        item.lastchat = QStringLiteral("hello");
        item.lasttime = lasttime;
        item.count = 1;
        item.sendertype = kind;
        item.comid = QStringLiteral("c1");
        return item;
    }
};

TEST_F(LocalStoreConversationTest, FindListsOnlyTheLocalUsersConversationsOldestFirst)
{
    DbMsgListSave(Conversation("p2", 300), 1);
    DbMsgListSave(Conversation("p1", 100), 1);
    DbMsgListSave(Conversation("systemid", 200, -1), 1);
    LogInAs("u2");
    // The same partner under another user, with the oldest time of all: if users were not kept
    // apart, it would come first in u1's list.
    DbMsgListSave(Conversation("p1", 50), 1);
    LogInAs("u1");

    const auto all = DbMsgListFind("");
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[0].senduserid, "p1");
    EXPECT_EQ(all[1].senduserid, "systemid");
    EXPECT_EQ(all[2].senduserid, "p2");
    EXPECT_EQ(all[0].name, "name p1");
    EXPECT_EQ(all[0].remark, "company p1");
    EXPECT_EQ(all[0].senderid, "card-p1");
    EXPECT_EQ(all[0].lasttime, 100);
    EXPECT_EQ(all[1].sendertype, -1);

    const auto system = DbMsgListFind("systemid");
    ASSERT_EQ(system.size(), 1);
    EXPECT_EQ(system[0].senduserid, "systemid");
    EXPECT_EQ(DbMsgListFind("p").size(), 2) << "a pattern matches partner ids that contain it";
}

// The newest conversations page by page: every one of the local user's once, newest first, the
// rows of one time in the order of the whole list reversed, whichever page size; a row already
// read that changes meanwhile does not come again.
TEST_F(LocalStoreConversationTest, NewestPagesHoldEveryConversationOnceNewestFirst)
{
    // Integer division gives four neighbours one time: p0 to p3 get 100, p4 to p7 get 110, and p24
    // alone gets 160. Page ends therefore fall between rows of equal time, where a mark made of
    // the time alone would skip or repeat rows.
    for (int i = 0; i < 25; ++i)
        DbMsgListSave(Conversation(QStringLiteral("p%1").arg(i), 100 + i / 4 * 10), 1);
    LogInAs("u2");
    // Time 150 lies among u1's own times, so a page that forgot the user would include this row.
    DbMsgListSave(Conversation("other", 150), 1);
    LogInAs("u1");
    QStringList whole;
    // Prepending reverses the oldest-first list, ties included, which is the order the pages must
    // give.
    for (const auto& item : DbMsgListFind(""))
        whole.prepend(item.senduserid);

    // Size 4 ends on the groups of equal time and 7 cuts through them. With 25 the first page is
    // full, so a second, empty one is needed to see the end; 100 gets all rows in one short page.
    for (const int most : {1, 4, 7, 25, 100}) {
        SCOPED_TRACE(most);
        // An empty mark starts at the newest row. Each call moves it past the rows it returned, so
        // one mark must serve the whole run.
        std::optional<TConversationListMark> mark;
        QStringList read;
        for (;;) {
            const auto page = DbMsgListNewest(mark, most);
            ASSERT_LE(page.size(), most);
            for (const auto& item : page)
                read.append(item.senduserid);
            // A page shorter than asked for is the sign of the end; a full one may still be the
            // last.
            if (page.size() < most)
                break;
        }
        EXPECT_EQ(read, whole);
    }

    std::optional<TConversationListMark> mark;
    const auto first = DbMsgListNewest(mark, 5);
    ASSERT_EQ(first.size(), 5);
    // The fifth row has been read already; its new time of 500 puts it above the mark, and the
    // remaining pages go on downwards without it.
    DbMsgListSave(Conversation(first[4].senduserid, 500), 1);
    QStringList rest;
    for (const auto& item : DbMsgListNewest(mark, 100))
        rest.append(item.senduserid);
    EXPECT_EQ(rest, whole.mid(5));
}

// One partner's row by its exact id, and a partner's row with those changed since a time: both
// only the local user's, oldest first, whatever the id holds.
TEST_F(LocalStoreConversationTest, OnePartnersRowAndTheRowsSinceATime)
{
    DbMsgListSave(Conversation("p1", 100), 1);
    // As a LIKE pattern "p_1" could match other ids of three characters, so this id shows whether
    // lookups compare exactly.
    DbMsgListSave(Conversation("p_1", 300), 1);
    DbMsgListSave(Conversation("p2", 200), 1);
    DbMsgListSave(Conversation("p3", 400), 1);
    LogInAs("u2");
    DbMsgListSave(Conversation("p4", 500), 1);
    LogInAs("u1");

    const auto p1 = DbMsgListRow("p1");
    ASSERT_TRUE(p1.has_value());
    EXPECT_EQ(p1->senduserid, "p1");
    EXPECT_EQ(p1->name, "name p1");
    EXPECT_EQ(p1->comid, "c1");
    EXPECT_FALSE(DbMsgListRow("p%").has_value()) << "no pattern";
    EXPECT_FALSE(DbMsgListRow("p4").has_value()) << "another user's";

    const auto ids = [](const QList<tagEnumChatPersonParam>& rows) {
        QStringList out;
        for (const auto& r : rows)
            out << r.senduserid;
        return out;
    };
    // The time limit includes its own value: p_1 at 300 belongs to the rows since 300. p1 at 100
    // is older and comes in just because it is the partner asked for.
    EXPECT_EQ(ids(DbMsgListFindSince("p1", 300)), QStringList({"p1", "p_1", "p3"}));
    EXPECT_EQ(ids(DbMsgListFindSince("p2", 401)), QStringList({"p2"}));
    EXPECT_EQ(ids(DbMsgListFindSince("nobody", 401)), QStringList());
    // No partner is called "p_", so this is the plain list since 0, and "p_" must not bring p1 in
    // a second time.
    EXPECT_EQ(ids(DbMsgListFindSince("p_", 0)), QStringList({"p1", "p2", "p_1", "p3"}));
    EXPECT_EQ(ids(DbMsgListFindSince("p3", 300)), QStringList({"p_1", "p3"})) << "the partner's row once";
    // A null time fails any comparison, so the partner's row has to be found by its id; it sorts
    // before the rows that have a time.
    Shell("update tbmessagelist set fsLasttime=null where fsSenduserid='p2'");
    EXPECT_EQ(ids(DbMsgListFindSince("p2", 300)), QStringList({"p2", "p_1", "p3"})) << "a row without a time";
}

// Clearing a count already 0 writes nothing.
TEST_F(LocalStoreConversationTest, ClearingAClearedCountWritesNothing)
{
    DbMsgListSave(Conversation("p1"), 1);
    EXPECT_EQ(DbMsgListClearCount("p1"), 1);
    // The second call finds no count to change and so reports no row, although the conversation
    // exists.
    EXPECT_EQ(DbMsgListClearCount("p1"), 0);
    EXPECT_EQ(Shell("select fsCount from tbmessagelist"), "0");
}

// "%", "_" and "\" in a pattern are plain characters, not LIKE's wildcards.
TEST_F(LocalStoreConversationTest, FindTakesWildcardCharactersAsTheyAre)
{
    // The ids come in pairs, one holding the character itself and one that a wildcard would match
    // too: "r_1" must not find userX1, "50%" must not find 500ff, and a backslash taken as an
    // escape would find ab.
    for (const char* partner : {"user_1", "userX1", "50%off", "500ff", "a\\b", "ab"})
        DbMsgListSave(Conversation(QString::fromUtf8(partner)), 1);
    const struct {
        const char* pattern;
        QStringList found;
    } cases[] = {
        {"r_1", {"user_1"}},
        {"_", {"user_1"}},
        {"50%", {"50%off"}},
        {"%", {"50%off"}},
        {"0%o", {"50%off"}},
        {"a\\b", {"a\\b"}},
        {"\\", {"a\\b"}},
        {"USER", {"user_1", "userX1"}},
        {"", {"user_1", "userX1", "50%off", "500ff", "a\\b", "ab"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        QStringList found;
        for (const auto& item : DbMsgListFind(QString::fromUtf8(c.pattern)))
            found.append(item.senduserid);
        // All rows have time 0, so their order is not the point here; both lists are sorted before
        // they are compared.
        found.sort();
        QStringList expected = c.found;
        expected.sort();
        EXPECT_EQ(found, expected);
    }
}

TEST_F(LocalStoreConversationTest, SavingTwiceKeepsOneRowAndItsId)
{
    EXPECT_EQ(DbMsgListSave(Conversation("p1"), 1), 1);
    // Messages refer to their conversation by this key. If a second save replaced it, the messages
    // stored so far would lose their conversation.
    const QString id = DbMsgListGetId("p1");
    ASSERT_EQ(id.size(), 36);
    auto changed = Conversation("p1");
    changed.name = "renamed";
    EXPECT_EQ(DbMsgListSave(changed, 1), 1);
    EXPECT_EQ(DbMsgListGetId("p1"), id);
    EXPECT_EQ(Shell("select count(*) from tbmessagelist"), "1");
    EXPECT_EQ(DbMsgListFind("p1").value(0).name, "renamed");
    EXPECT_EQ(DbMsgListGetId("p9"), QString());
}

TEST_F(LocalStoreConversationTest, WithoutTheCompanyFlagKindAndCompanyStay)
{
    auto item = Conversation("p1", 0, 2);
    item.comid = "company-1";
    DbMsgListSave(item, 1);
    item.sendertype = 4;
    item.comid = "company-2";
    item.lastchat = "newer";
    // The last argument decides whether an existing row takes over kind and company. With 0 both
    // stay as they were, while the last line is still written.
    DbMsgListSave(item, 0);
    const auto row = DbMsgListFind("p1").value(0);
    EXPECT_EQ(row.sendertype, 2);
    EXPECT_EQ(row.comid, "company-1");
    EXPECT_EQ(row.lastchat, "newer");
}

TEST_F(LocalStoreConversationTest, ANewRowWithoutCompanyFlagStillGetsItsKind)
{
    // For a new row there is no earlier kind to protect, so kind 3 is stored even with the flag at
    // 0; the company is left null.
    DbMsgListSave(Conversation("p1", 0, 3), 0);
    EXPECT_EQ(DbMsgListFind("p1").value(0).sendertype, 3);
    EXPECT_EQ(Shell("select fsLastChatsn||'|'||fsStatus||'|'||ifnull(fsComid,'null') from tbmessagelist"), "0|0|null");
}

TEST_F(LocalStoreConversationTest, SetLastLeavesNegativeValuesAlone)
{
    DbMsgListSave(Conversation("p1"), 1);
    EXPECT_EQ(DbMsgListSetLast("p1", 1000, "first", 3, 7, 0), 1);
    EXPECT_EQ(DbMsgListGetLastChatsn("p1"), 7);
    // The value 5 is neither the default nor one the calls below pass, so a status that was left
    // alone can be told from one written as 0.
    Shell("update tbmessagelist set fsStatus=5");
    // -1 for the message number and the status means keep: 7 and 5 survive, while count, text and
    // time change.
    EXPECT_EQ(DbMsgListSetLast("p1", 2000, "second", 4, -1, -1), 1);
    EXPECT_EQ(Shell("select fsCount||'|'||fsLastchat||'|'||fsLasttime||'|'||fsLastChatsn||'|'||fsStatus"
                    " from tbmessagelist"),
              "4|second|2000|7|5");
    EXPECT_EQ(DbMsgListSetLast("nobody", 1, "x", 1, 1, 0), 0);
    EXPECT_EQ(DbMsgListGetLastChatsn("nobody"), 0);
}

TEST_F(LocalStoreConversationTest, ClearCountActsOnOneConversation)
{
    DbMsgListSave(Conversation("p1"), 1);
    DbMsgListSave(Conversation("p2"), 1);
    EXPECT_EQ(DbMsgListClearCount("p1"), 1);
    EXPECT_EQ(DbMsgListFind("p1").value(0).count, 0);
    // The other conversation keeps its count of 1, so the update was limited to the partner given.
    EXPECT_EQ(DbMsgListFind("p2").value(0).count, 1);
    EXPECT_EQ(DbMsgListClearCount("nobody"), 0);
}

// Each kind's messages go with the conversation, from the table that kind stores them in;
// the other table's rows (there for the test only) and another conversation's stay. The
// rows left are counted by the sqlite3 shell.
TEST_F(LocalStoreConversationTest, DeleteRemovesTheMessagesOfEveryKindFromItsTable)
{
    tagChatAttachment file;
    file.resid = "r1";
    file.filename = "a.txt";
    file.size = 10;
    // Each table starts with two rows, one of p1 and one of the other partner; "1" means that p1's
    // row was deleted from it. Kinds 0 and 10 to 12 use the single-message table, 1 to 4 the group
    // table, and -1 and 7 delete no messages.
    const struct {
        int kind;
        const char* detailLeft;
        const char* groupLeft;
    } cases[] = {
        {0, "1", "2"}, {10, "1", "2"}, {11, "1", "2"}, {12, "1", "2"}, {1, "2", "1"},
        {2, "2", "1"}, {3, "2", "1"},  {4, "2", "1"},  {-1, "2", "2"}, {7, "2", "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // The attachment table is not emptied, so from the second round on the message finds its
        // attachment row there already; the count of 1 below also shows that it is not added
        // twice.
        Shell("delete from tbmessagelist; delete from tbmessagedetail; delete from tbmessagegroupdetail;");
        DbMsgListSave(Conversation("p1", 0, c.kind), 1);
        DbMsgListSave(Conversation("other", 0, c.kind), 1);
        // Both tables are filled whatever the kind, so a delete from the wrong one shows in the
        // counts.
        for (const char* partner : {"p1", "other"}) {
            tagEnumChatParam one;
            one.chatid = QStringLiteral("m-") + QLatin1String(partner);
            one.attachfiles = {file};
            tagEnumGroupChatParam group;
            group.chatid = QStringLiteral("g-") + QLatin1String(partner);
            ASSERT_EQ(DbMsgAdd(partner, one, 1), 1);
            ASSERT_EQ(DbGroupMsgAdd(partner, group, 1), 1);
        }
        EXPECT_EQ(DbMsgListDelete("p1", c.kind), 1);
        EXPECT_EQ(DbMsgListGetId("p1"), QString());
        EXPECT_EQ(Shell("select count(*) from tbmessagedetail"), c.detailLeft);
        EXPECT_EQ(Shell("select count(*) from tbmessagegroupdetail"), c.groupLeft);
        EXPECT_EQ(Shell("select count(*) from tbmessagedetail where fsChatid='m-other'"), "1");
        EXPECT_EQ(Shell("select count(*) from tbmessagegroupdetail where fsChatid='g-other'"), "1");
        EXPECT_EQ(Shell("select count(*) from tbmsgattach where fsChatid='m-p1'"), "1") << "attachments stay";
        EXPECT_EQ(Shell("select group_concat(fsSenduserid) from tbmessagelist"), "other");
    }
    EXPECT_EQ(DbMsgListDelete("nobody", 0), 0);
}

// A failing step rolls the whole delete back: neither the list row nor a message goes alone.
TEST_F(LocalStoreConversationTest, ADeleteThatFailsLeavesTheConversationWhole)
{
    DbMsgListSave(Conversation("p1", 0, 2), 1);
    tagEnumGroupChatParam group;
    group.chatid = "g1";
    ASSERT_EQ(DbGroupMsgAdd("p1", group, 1), 1);
    // The trigger makes the delete of the list row fail inside SQLite. The message delete belongs
    // to the same transaction, so the group message has to be there again after the exception.
    Shell("create trigger refuse before delete on tbmessagelist begin select raise(abort, 'refused'); end;");
    EXPECT_THROW(DbMsgListDelete("p1", 2), TStoreError);
    EXPECT_EQ(Shell("select count(*) from tbmessagegroupdetail"), "1");
    EXPECT_EQ(Shell("select count(*) from tbmessagelist"), "1");
}

TEST_F(LocalStoreConversationTest, CompanyIdComesBackWithoutPadding)
{
    DbMsgListSave(Conversation("p1"), 1);
    // Three characters and 37 spaces fill the column to 40; the reader has to cut the spaces off,
    // or comparing company ids would fail.
    Shell("update tbmessagelist set fsComid='c42' || substr('                                        ', 1, 37)");
    EXPECT_EQ(DbMsgListFind("").value(0).comid, "c42");
}

TEST_F(LocalStoreConversationTest, EmptyColumnsReadAsZeroAndEmptyText)
{
    // Only the key columns are given, so the others are null; the reader must turn them into 0 and
    // empty text.
    Shell("insert into tbmessagelist(fsID, fsUserid, fsSenduserid) values('k', 'u1', 'p1')");
    const auto row = DbMsgListFind("").value(0);
    EXPECT_EQ(row.name, QString());
    EXPECT_EQ(row.lastchat, QString());
    EXPECT_EQ(row.lasttime, 0);
    EXPECT_EQ(row.count, 0);
    EXPECT_EQ(row.sendertype, 0);
    EXPECT_EQ(row.comid, QString());
}

TEST_F(LocalStoreConversationTest, TwoThreadsSavingTheSamePartnerMakeOneRow)
{
    // Looking for a row and inserting it must not be split by the other thread, or both would find
    // none and insert. 600 saves in two threads have to end in three rows.
    const auto save = [] {
        LogInAs("u1");
        for (int i = 0; i < 100; ++i) {
            for (const char* partner : {"a", "b", "c"})
                DbMsgListSave(Conversation(partner, i), 1);
        }
    };
    std::thread first(save);
    std::thread second(save);
    first.join();
    second.join();
    EXPECT_EQ(Shell("select count(*) from tbmessagelist"), "3");
}

}  // namespace

// A saved conversation keeps its name and card id unless the save brings real ones: answers
// and pushes without card data put the peer's id, or nothing, in their place.
struct NameCase {
    // The name of the case; it also becomes part of the test's name.
    const char* what;
    // The name and card id that the second save brings.
    const char* name;
    const char* cardId;
    // What the row must hold after that save.
    const char* keptName;
    const char* keptCard;
};

class ConversationNames : public LocalStoreConversationTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(ConversationNames, OnlyARealNameOrCardIdReplacesTheKeptOne)
{
    // Saves with and without the company flag must protect the name in the same way.
    for (int withCompany : {0, 1}) {
        DbMsgListSave(Conversation("p1"), 1);
        // The new time of 500 shows that the update reached the row, even where name and card id
        // are kept.
        tagEnumChatPersonParam update = Conversation("p1", 500);
        update.name = QString::fromUtf8(GetParam().name);
        update.senderid = QString::fromUtf8(GetParam().cardId);
        ASSERT_EQ(DbMsgListSave(update, withCompany), 1);
        const auto row = DbMsgListRow("p1");
        ASSERT_TRUE(row);
        EXPECT_EQ(row->name, QString::fromUtf8(GetParam().keptName)) << withCompany;
        EXPECT_EQ(row->senderid, QString::fromUtf8(GetParam().keptCard)) << withCompany;
        EXPECT_EQ(row->lasttime, 500) << "the rest of the row is still written";
        // Removes the row, so the second round also begins with an insert.
        DbMsgListDelete("p1", 0);
    }
}

// A name counts as real when it is not blank and is neither the peer's id nor a card id, whether
// the one now brought or the one kept. In "the new card id" the text card-new is refused as a name
// and still accepted as the card id.
INSTANTIATE_TEST_SUITE_P(Saves, ConversationNames,
                         ::testing::Values(NameCase{"empty", "", "", "name p1", "card-p1"},
                                           NameCase{"blank", "  ", "card-p1", "name p1", "card-p1"},
                                           NameCase{"the peer id", "p1", "p1", "name p1", "card-p1"},
                                           NameCase{"the new card id", "card-new", "card-new", "name p1", "card-new"},
                                           NameCase{"the kept card id", "card-p1", "", "name p1", "card-p1"},
                                           NameCase{"a new name", "王五", "card-p1", "王五", "card-p1"},
                                           NameCase{"a new name and card", "Smith", "card-2", "Smith", "card-2"}),
                         [](const auto& info) {
                             // GoogleTest accepts just letters, digits and underscores here, so "a
                             // new name" becomes a_new_name. The cast is needed because isalnum is
                             // undefined for negative char values.
                             std::string name;
                             for (char c : std::string(info.param.what))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

TEST_F(LocalStoreConversationTest, AnIdOnlyRowTakesTheNameItLookedUp)
{
    tagEnumChatPersonParam bare = Conversation("p1");
    // The peer's id stands in for the name and the card id is empty, as after a push without card
    // data.
    bare.name = "p1";
    bare.senderid.clear();
    DbMsgListSave(bare, 1);

    // An empty name, or the peer's id again, is no answer to the lookup, so the card id that came
    // with it is not stored either.
    EXPECT_EQ(DbMsgListSetName("p1", "", "card-9"), 0);
    EXPECT_EQ(DbMsgListSetName("p1", "p1", "card-9"), 0);
    EXPECT_EQ(DbMsgListRow("p1")->senderid, "") << "no name, nothing changed";
    // The spaces around the name are cut off before it is stored.
    EXPECT_EQ(DbMsgListSetName("p1", " 张三 ", "card-9"), 1);
    EXPECT_EQ(DbMsgListRow("p1")->name, "张三");
    EXPECT_EQ(DbMsgListRow("p1")->senderid, "card-9");
    // The name may be replaced again, but the card id is filled in just while the row has none.
    EXPECT_EQ(DbMsgListSetName("p1", "李四", "card-other"), 1);
    EXPECT_EQ(DbMsgListRow("p1")->senderid, "card-9") << "a card id the row has stays";
    EXPECT_EQ(DbMsgListSetName("nobody", "李四", "card-9"), 0);
}
