/*
 * Opens the local message database in a temporary folder under differing starting conditions and
 * checks what the open leaves on disk. The fixture supplies the folder, the database path and a
 * recorder for message boxes, while the schema helpers read the file from outside through the
 * sqlite3 shell rather than through the store. Tests put the file into its starting state first,
 * then construct a TdmOtherStore on the folder and call OpenLocalDb. Where the closed state
 * matters, an inner block destroys the store before the file is examined.
 */
#include "core/data/tdmother_store.h"
#include "core/store/accountstore.h"
#include "core/store/conversationstore.h"
#include "core/store/storeerror.h"
#include "core/text/restext.h"
#include "tests/common/storeshell.h"
#include "tests/common/testsupport.h"
#include "tests/core/infobox_prompter.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;

class LocalStoreOpenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The trailing slash matters: DbPath appends the file name straight onto this string.
        folder_ = home_.Path() + QStringLiteral("/data/");
        QDir().mkpath(folder_);
    }
    QString DbPath() const { return folder_ + QStringLiteral("tsvwinpc.db"); }
    // Rows come in rowid order, so two dumps of an unchanged database are equal as plain strings.
    // The null filter drops the indexes SQLite makes by itself for keys, which have no SQL text.
    QString Schema() const
    {
        return testsupport::StoreShell(
            DbPath(), QStringLiteral("select sql || ';' from sqlite_master where sql is not null order by rowid"));
    }
    // Gives the column names in one comma-joined string, in table order, so tests can check
    // position as well as presence. The table name is pasted into the SQL text, so pass only plain
    // literals.
    QString ColumnsOf(const QString& table) const
    {
        return testsupport::StoreShell(
            DbPath(), QStringLiteral("select group_concat(name, ',') from pragma_table_info('%1')").arg(table));
    }

    testsupport::TempHome home_;
    QString folder_;
    RecordingPrompter prompter_;
};

TEST_F(LocalStoreOpenTest, FreshFolderGetsTheSixTablesAndEachUpgradeRunsOnce)
{
    {
        // The block ends this store's life before the second one opens the folder, so the later
        // open has to work from the file.
        TdmOtherStore store(folder_);
        ASSERT_TRUE(store.OpenLocalDb());
        EXPECT_EQ(store.LastOpenResult(), TLocalDb::OpenResult::Created);
    }
    const QString first = Schema();
    // The space after the name makes the match cover the whole name: a table called tbuserx would
    // not pass for tbuser.
    for (const char* table :
         {"tbuser", "tbmessagelist", "tbmessagedetail", "tbmessagegroupdetail", "tbmsgattach", "tbsystemmsg"})
        EXPECT_TRUE(first.contains(QStringLiteral("CREATE TABLE %1 ").arg(QLatin1String(table)))) << table;
    EXPECT_EQ(ColumnsOf("tbmessagelist"),
              "fsID,fsUserid,fsSenduserid,fsSendertype,fsSenderid,fsName,fsCount,fsLastchat,fsLasttime,fsRemark,"
              "fsLastChatsn,fsStatus,fsComid");
    EXPECT_EQ(ColumnsOf("tbsystemmsg"), "fsID,fsLocalUserid,fsType,fsUserid,fsTime,fsStatus,fsId2");

    TdmOtherStore again(folder_);
    ASSERT_TRUE(again.OpenLocalDb());
    EXPECT_EQ(again.LastOpenResult(), TLocalDb::OpenResult::Opened);
    EXPECT_EQ(again.AddComidColumn(), 0);
    EXPECT_EQ(again.AddId2Column(), 0);
    EXPECT_EQ(Schema(), first) << "a second start changes nothing";
    EXPECT_TRUE(prompter_.boxes.isEmpty());
}

TEST_F(LocalStoreOpenTest, AFirstCopyWithoutTheUpgradeColumnsGetsThem)
{
    ASSERT_TRUE(CreateLocalDbFile(DbPath()));
    EXPECT_FALSE(ColumnsOf("tbmessagelist").contains("fsComid"));
    TdmOtherStore store(folder_);
    ASSERT_TRUE(store.OpenLocalDb());
    // The leading comma ties the match to a full column name, and endsWith to the last place,
    // where SQLite puts a column added to an existing table.
    EXPECT_TRUE(ColumnsOf("tbmessagelist").endsWith(",fsComid"));
    EXPECT_TRUE(ColumnsOf("tbsystemmsg").endsWith(",fsId2"));
}

TEST_F(LocalStoreOpenTest, KeysAndIndexesFollowTheLookups)
{
    TdmOtherStore store(folder_);
    ASSERT_TRUE(store.OpenLocalDb());
    const QString schema = Schema();
    EXPECT_TRUE(schema.contains("fsAid TEXT COLLATE NOCASE"));
    for (const char* index : {"tbuser_fsAid", "tbmessagelist_fsSenduserid", "tbmessagelist_fsUserid",
                              "tbmessagedetail_fsListID", "tbmessagedetail_fsChatid", "tbmsgattach_fsResid",
                              "tbmsgattach_fsChatid", "tbsystemmsg_fsLocalUserid", "tbsystemmsg_fsuserid"})
        EXPECT_TRUE(schema.contains(QStringLiteral("CREATE INDEX %1 ").arg(QLatin1String(index)))) << index;
    // SQLite reports a TEMP B-TREE when it must sort for the order by. An index led by fsListID
    // and followed by fsChatdate can be walked backwards instead, stopping after 10 rows.
    const QString plan =
        testsupport::StoreShell(DbPath(),
                                QStringLiteral("explain query plan select fsChatsn from tbmessagedetail where "
                                               "fsListID='x' order by fsChatdate desc limit 10"));
    EXPECT_FALSE(plan.contains("TEMP B-TREE")) << "the newest page needs no sort: " << plan.toStdString();
}

// Files that are not a message store: the box with string 694, the file left byte for
// byte, and every store function failing with TStoreError instead of crashing.
TEST_F(LocalStoreOpenTest, DamagedFileShowsTheMissingDatabaseTextAndStaysAsItWas)
{
    // Makes a valid SQLite file with an unrelated table, so this case passes any check of the file
    // format and differs only in its schema.
    const auto foreignDb = [&] {
        const QString other = folder_ + QStringLiteral("other.db");
        testsupport::Run(QStringLiteral("sqlite3"),
                         {other, QStringLiteral("create table notes(x); insert into notes values(1);")});
        return ReadFile(other);
    };
    // The explicit length 16 keeps the header's closing zero byte, which a plain C string would
    // lose. With 4080 filler bytes the file comes to 4096.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"text", QByteArray("this is not a database\n").repeated(300)},
        {"sqlite header then junk", QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\x5a')},
        {"another program's database", foreignDb()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One recorder serves all the cases, so without this the second case would count two
        // boxes.
        prompter_.boxes.clear();
        ASSERT_TRUE(WriteFile(DbPath(), c.bytes));
        {
            TdmOtherStore store(folder_);
            EXPECT_FALSE(store.OpenLocalDb());
            EXPECT_EQ(store.LastOpenResult(), TLocalDb::OpenResult::Damaged);
            ASSERT_EQ(prompter_.boxes.size(), 1);
            EXPECT_EQ(prompter_.boxes[0].text, LoadResText(694));
            EXPECT_EQ(prompter_.boxes[0].text, QStringLiteral("找不到本地数据库文件"));
            EXPECT_EQ(prompter_.boxes[0].buttons, 0);
            EXPECT_THROW(DbUserList(), TStoreError);
            EXPECT_THROW(DbMsgListGetId(QStringLiteral("p")), TStoreError);
        }
        // Read after the store is destroyed, so a write made while closing would show up here too.
        EXPECT_EQ(ReadFile(DbPath()), c.bytes);
        EXPECT_FALSE(QFile::exists(DbPath() + "-wal"));
    }
}

// The store runs on a write-ahead log while open, its index in memory and never in a file;
// closing it folds the log into the file and takes the log away, so the next start has nothing
// to replay.
TEST_F(LocalStoreOpenTest, ClosingTheStoreFoldsItsLogAndLeavesNoLogFiles)
{
    {
        TdmOtherStore store(folder_);
        ASSERT_TRUE(store.OpenLocalDb());
        for (int i = 0; i < 50; ++i)
            ASSERT_EQ(
                LocalDb().Write("insert into tbuser(fsID,fsAid,fsName,fsUserno,fsUsertype,fsPassword,fsTime,fsFlag)"
                                "values(?,?,'',0,0,'',?,0)",
                                {QStringLiteral("u%1").arg(i), QStringLiteral("user%1@example.com").arg(i), i}),
                1);
        // SQLite's plain close refuses while a statement is unfinalized, so this read makes the
        // shutdown below cope with that state.
        EXPECT_EQ(DbUserList().size(), 50) << "a cached read statement is open at close";
        EXPECT_TRUE(QFile::exists(DbPath() + "-wal"));
        EXPECT_FALSE(QFile::exists(DbPath() + "-shm")) << "no shared index to map";
    }
    EXPECT_FALSE(QFile::exists(DbPath() + "-wal"));
    EXPECT_FALSE(QFile::exists(DbPath() + "-shm"));
    // With the log already gone, all 50 rows must come from the main file.
    const auto r =
        testsupport::Run(QStringLiteral("sqlite3"), {DbPath(), QStringLiteral("select count(*) from tbuser")});
    EXPECT_EQ(QString::fromUtf8(r.out).trimmed(), QStringLiteral("50"));
}

TEST_F(LocalStoreOpenTest, AFileThatCannotBeOpenedShowsTheSameText)
{
    QDir().mkpath(DbPath());  // a folder where the file should be
    TdmOtherStore store(folder_);
    EXPECT_FALSE(store.OpenLocalDb());
    ASSERT_EQ(prompter_.boxes.size(), 1);
    EXPECT_EQ(prompter_.boxes[0].text, LoadResText(694));
}

}  // namespace
