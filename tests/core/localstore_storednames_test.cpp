/*
 * Checks that a long name is cut to a bound on its way into the local store, and that a name
 * within the bound is kept unchanged. A table of writers drives the storing paths, and the sqlite3
 * shell reads the result back, so it is the row in the database that is checked and not what the
 * store reports. The last test goes the other way: the shell puts long names into the closed
 * store, which must cut them as it opens. StoredName() gives the expected cut in both directions.
 */
#include "core/store/conversationstore.h"
#include "core/store/messagestore.h"
#include "core/text/outsidetext.h"
#include "tests/core/storefixture.h"

#include <functional>

namespace {

class StoredNamesTest : public LocalStoreFixture {
protected:
    // Puts a new store over the same folder and runs its opening steps again. Callers reset store_
    // first: make_unique builds the new object before the old one is let go, so otherwise two
    // would exist at once. A failed ASSERT here returns from this function, not from the calling
    // test.
    void Reopen()
    {
        store_ = std::make_unique<TdmOtherStore>(folder_);
        ASSERT_TRUE(store_->OpenLocalDb());
    }
};

// A million characters, the start in letters a surrogate pair could not split, the end an
// extension.
QString LongName()
{
    // 17 characters, then 1,000,000, then 4 for the extension: 1,000,021 UTF-16 units.
    return QStringLiteral("Quarterly report ") + QString(1'000'000, u'名') + QStringLiteral(".pdf");
}

struct Writer {
    const char* what;
    const char* query;  // the stored name, read with the sqlite3 shell
    // Runs against emptied tables and must leave a single row for the query, which has no where
    // clause: a second row would add a line to the shell's output and fail the comparison.
    std::function<void(const QString&)> write;
};

// The partner's id identifies the conversation: a second call with the same partner and another
// name must rename the row.
void SaveConversation(const QString& partner, const QString& name)
{
    tagEnumChatPersonParam item;
    item.senduserid = partner;
    item.name = name;
    DbMsgListSave(item, 1);
}

// A failed ASSERT in one of these lambdas ends the lambda and not the test, so the checks after
// the write still run and report too.
const Writer kNameWriters[] = {
    {"person attachment", "select fsFilename from tbmsgattach",
     [](const QString& name) {
         SaveConversation(QStringLiteral("p1"), QStringLiteral("Peer"));
         tagChatAttachment file;
         file.resid = QStringLiteral("r1");
         file.filename = name;
         tagEnumChatParam m;
         m.id = 1;
         m.chatid = QStringLiteral("c1");
         m.chatdate = 1'700'000'000'000LL;
         m.remark = QStringLiteral("text");
         m.attachfiles = {file};
         // Must agree with the length of attachfiles.
         m.attachcount = 1;
         ASSERT_EQ(DbMsgAdd(QStringLiteral("p1"), m, 0), 1);
     }},
    {"group sender", "select fsS101 from tbmessagegroupdetail",
     [](const QString& name) {
         SaveConversation(QStringLiteral("g1"), QStringLiteral("Group"));
         tagEnumGroupChatParam g;
         g.id = 1;
         g.chatid = QStringLiteral("g1-1");
         g.chatdate = 1'700'000'000'000LL;
         g.remark = QStringLiteral("text");
         g.senderuserid = QStringLiteral("u9");
         g.s101 = name;
         ASSERT_EQ(DbGroupMsgAdd(QStringLiteral("g1"), g, 0), 1);
     }},
    {"new conversation", "select fsName from tbmessagelist",
     [](const QString& name) { SaveConversation(QStringLiteral("p1"), name); }},
    {"conversation renamed by a save", "select fsName from tbmessagelist",
     [](const QString& name) {
         SaveConversation(QStringLiteral("p1"), QStringLiteral("Peer"));
         // Has to update the row saved just above; an insert would give the query two names.
         SaveConversation(QStringLiteral("p1"), name);
     }},
    {"conversation renamed", "select fsName from tbmessagelist",
     [](const QString& name) {
         SaveConversation(QStringLiteral("p1"), QStringLiteral("Peer"));
         ASSERT_EQ(DbMsgListSetName(QStringLiteral("p1"), name, QString()), 1);
     }},
};

TEST_F(StoredNamesTest, LongNamesAreStoredCutKeepingStartAndExtension)
{
    for (const Writer& writer : kNameWriters) {
        SCOPED_TRACE(writer.what);
        // Empties the four tables so that the previous writer's rows cannot answer this writer's
        // query. The deletes print nothing, hence the empty result.
        ASSERT_EQ(Shell(QStringLiteral("delete from tbmessagelist; delete from tbmsgattach;"
                                       " delete from tbmessagegroupdetail; delete from tbmessagedetail")),
                  QString());
        writer.write(LongName());
        const QString stored = Shell(QString::fromLatin1(writer.query));
        EXPECT_LE(stored.size(), kStoredNameLimit);
        EXPECT_TRUE(stored.startsWith(QStringLiteral("Quarterly report 名名"))) << stored.left(40).toStdString();
        EXPECT_TRUE(stored.endsWith(QStringLiteral("名名.pdf"))) << stored.right(40).toStdString();
        // The three checks above test the cutting rule itself; this one ties each writer to that
        // same rule, so a writer with a cut of its own fails even if its result looks reasonable.
        EXPECT_EQ(stored, StoredName(LongName()));
    }
}

TEST_F(StoredNamesTest, NamesWithinTheBoundAreStoredAsTheyCame)
{
    // The extension's 4 characters are taken off the run of x, so the name is exactly
    // kStoredNameLimit long, the longest that must pass uncut.
    const QString atTheBound = QString(kStoredNameLimit - 4, u'x') + QStringLiteral(".doc");
    for (const QString& name : {QStringLiteral("Zhang Wei 张伟.docx"), atTheBound}) {
        for (const Writer& writer : kNameWriters) {
            SCOPED_TRACE(writer.what);
            ASSERT_EQ(Shell(QStringLiteral("delete from tbmessagelist; delete from tbmsgattach;"
                                           " delete from tbmessagegroupdetail; delete from tbmessagedetail")),
                      QString());
            writer.write(name);
            EXPECT_EQ(Shell(QString::fromLatin1(writer.query)), name);
        }
    }
}

// A store written before names were bounded: each long name is cut once, at the first open,
// to what writing it now would store; bodies, short names and other columns stay.
TEST_F(StoredNamesTest, LongNamesOfAnOlderStoreAreCutOnceAtOpen)
{
    // The store is closed while the shell edits its database. Setting user_version to 0 makes it
    // pass for an older store, so that the next open cuts the names.
    store_.reset();
    // 600,000 zeros between the start and the extension; the body as long, and kept.
    ASSERT_EQ(
        Shell(QStringLiteral("pragma user_version=0;"
                             "insert into tbmessagelist(fsID,fsUserid,fsSenduserid,fsName,fsLastchat) values"
                             " ('l1','u1','p1','long'||hex(zeroblob(300000))||'.doc',hex(zeroblob(300000))),"
                             " ('l2','u1','p2','Short name',null);"
                             "insert into tbmsgattach(fsID,fsChatid,fsResid,fsFilename) values"
                             " ('a1','c1','r1','long'||hex(zeroblob(300000))||'.doc'), ('a2','c2','r2','short.txt');"
                             "insert into tbmessagegroupdetail(fsID,fsListID,fsChatid,fsRemark,fsS101) values"
                             " ('m1','l1','g1',hex(zeroblob(300000)),'long'||hex(zeroblob(300000))||'.doc')")),
        QString());
    Reopen();

    // The inserted names are 4 + 600,000 + 4 = 600,008 characters long, as hex() writes two digits
    // for each of the 300,000 zero bytes.
    const QString cut = StoredName(QStringLiteral("long") + QString(600'000, u'0') + QStringLiteral(".doc"));
    EXPECT_EQ(Shell(QStringLiteral("select fsName from tbmessagelist where fsID='l1'")), cut);
    EXPECT_EQ(Shell(QStringLiteral("select fsFilename from tbmsgattach where fsID='a1'")), cut);
    EXPECT_EQ(Shell(QStringLiteral("select fsS101 from tbmessagegroupdetail")), cut);
    EXPECT_EQ(Shell(QStringLiteral("select group_concat(fsName,'|') from tbmessagelist where fsID='l2'")),
              QStringLiteral("Short name"));
    EXPECT_EQ(Shell(QStringLiteral("select fsFilename from tbmsgattach where fsID='a2'")), QStringLiteral("short.txt"));
    // The last message sits in the same row as a name that was cut, so this shows that the cut
    // touches the name column alone.
    EXPECT_EQ(Shell(QStringLiteral("select length(fsLastchat) from tbmessagelist where fsID='l1'")),
              QStringLiteral("600000"));
    EXPECT_EQ(Shell(QStringLiteral("select length(fsRemark) from tbmessagegroupdetail")), QStringLiteral("600000"));

    // Cut once: a long name put there behind the program's back is not looked for again.
    store_.reset();
    // user_version is left as the first open set it, unlike in the insert above; that is why this
    // name of 600,004 characters must survive the next open.
    ASSERT_EQ(Shell(QStringLiteral("update tbmsgattach set fsFilename='long'||hex(zeroblob(300000)) where fsID='a2'")),
              QString());
    const QString before = Shell(QStringLiteral("select group_concat(length(fsFilename),',') from tbmsgattach"));
    Reopen();
    EXPECT_EQ(Shell(QStringLiteral("select group_concat(length(fsFilename),',') from tbmsgattach")), before);
}

}  // namespace
