/*
 * Runs TSQLiteHelper on real SQLite databases, in memory and in files under a temporary home, and
 * judges it by return codes, table cells and log text. The fixture turns logging on before a test
 * and off after it, because several tests read the log back to see what a call wrote. Copies to
 * and from files are checked by their content, by the memory they take and by what is left on disk
 * when space runs out. The final test follows row changes through the hook.
 */
#include "core/base/log.h"
#include "core/base/paths.h"
#include "core/store/sqlitehelper.h"
#include "tests/common/diskfault.h"
#include "tests/common/testsupport.h"

#include <QDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using testsupport::ReadFile;

// home_ is built with the fixture, so the temporary home exists before SetUp asks for the log
// folder and lasts until after TearDown.
class SQLiteHelperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(LogFolder());
        g_PrintLog = 1;
    }
    void TearDown() override { g_PrintLog = 0; }
    // Reads the file anew at each call, so a check also sees the messages of earlier steps in the
    // same test.
    QString Log() const { return QString::fromUtf8(ReadFile(LogFolder() + "tesvariPersonClient.txt")); }
    // Reads the file in a separate sqlite3 process, so the answer does not depend on the helper
    // under test. Trimming drops the newline the shell prints after a row.
    QString Shell(const QString& path, const QString& sql) const
    {
        const auto r = testsupport::Run("sqlite3", {path, sql});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return QString::fromUtf8(r.out).trimmed();
    }
    testsupport::TempHome home_;
};

TEST_F(SQLiteHelperTest, OpeningInAMissingFolderFailsOnce)
{
    {
        // The helper lives in its own scope, so its destructor has run before the log is checked
        // for a close message.
        TSQLiteHelper helper;
        EXPECT_EQ(helper.Open(home_.Path() + "/missing/folder/x.db"), -1);
        EXPECT_FALSE(helper.IsOpen());
        EXPECT_EQ(helper.Close(), 0) << "nothing to close";
    }
    EXPECT_TRUE(Log().contains("can't open database: unable to open database file"));
    EXPECT_FALSE(Log().contains("can't close"));
}

TEST_F(SQLiteHelperTest, AFailedInsertLeavesNoTransactionOpen)
{
    TSQLiteHelper helper;
    ASSERT_EQ(helper.Open(":memory:"), 0);
    ASSERT_EQ(helper.CreateTable("t (k TEXT PRIMARY KEY, v INTEGER)"), 0);
    EXPECT_EQ(helper.Insert("insert into t values(?,?)", {QString("a"), 1}), 0);
    EXPECT_EQ(helper.Insert("insert into t values(?,?)", {QString("a"), 2}), -1);
    EXPECT_TRUE(Log().contains("insert operate failed. UNIQUE constraint failed: t.k"));
    EXPECT_EQ(helper.Exec("begin transaction;"), 0) << "a transaction left open would make this fail";
    EXPECT_EQ(helper.Exec("commit transaction;"), 0);
    EXPECT_EQ(helper.Insert("insert into t values(?,?)", {QString("b"), 3}), 0);
    TSqlTable table;
    ASSERT_EQ(helper.GetTable("select k, v from t order by k", table), 0);
    // The rows are ('a', 1) and ('b', 3): the refused ('a', 2) neither added a row nor changed the
    // first one.
    ASSERT_EQ(table.rows, 2);
    EXPECT_EQ(table.Cell(0, 1), QByteArray("1"));
    EXPECT_EQ(table.Cell(1, 0), QByteArray("b"));
    EXPECT_TRUE(Log().contains("create table successed."));
    EXPECT_TRUE(Log().contains("insert operate successed."));
}

TEST_F(SQLiteHelperTest, TableQueriesReportRowsColumnsAndNulls)
{
    TSQLiteHelper helper;
    ASSERT_EQ(helper.Open(":memory:"), 0);
    helper.Exec("create table t (a, b); insert into t values('x', null);");
    TSqlTable table;
    ASSERT_EQ(helper.GetTable("select a, b from t where a = ?", table, {QString("nothing")}), 0);
    EXPECT_EQ(table.rows, 0);
    // With no row found the column count is 0 too, though the query names two columns, so an empty
    // result cannot tell a caller its columns.
    EXPECT_EQ(table.columns, 0);
    EXPECT_TRUE(Log().contains("row:0 column=0 \n"));
    // The log only grows during a test, so this check must stand before the next query, which does
    // write an azResult line.
    EXPECT_FALSE(Log().contains("azResult"));

    ASSERT_EQ(helper.GetTable("select a, b from t", table), 0);
    EXPECT_EQ(table.rows, 1);
    EXPECT_EQ(table.columns, 2);
    EXPECT_EQ(table.names, (QList<QByteArray>{"a", "b"}));
    EXPECT_EQ(table.Cell(0, 0), QByteArray("x"));
    EXPECT_FALSE(table.Cell(0, 1).has_value());
    EXPECT_TRUE(Log().contains("azResult[0][0] = x\n"));

    EXPECT_NE(helper.GetTable("select nope from t", table), 0);
    EXPECT_TRUE(Log().contains("sqlite3_get_table operate failed. no such column: nope"));
    EXPECT_NE(helper.Update("update t set nope=1"), 0);
    EXPECT_TRUE(Log().contains("update operate failed. no such column: nope"));
}

TEST_F(SQLiteHelperTest, BoundValuesNeverBecomeSql)
{
    TSQLiteHelper helper;
    ASSERT_EQ(helper.Open(":memory:"), 0);
    helper.Exec("create table t (v TEXT)");
    // Pasted into the SQL, the quote and bracket would end the values list and let the drop run.
    // Bound as a value, the text must come back unchanged and also match itself in the where
    // clause.
    const QString hostile = "x'); drop table t; --\"";
    EXPECT_EQ(helper.Insert("insert into t values(?)", {hostile}), 0);
    TSqlTable table;
    ASSERT_EQ(helper.GetTable("select v from t where v = ?", table, {hostile}), 0);
    ASSERT_EQ(table.rows, 1);
    EXPECT_EQ(QString::fromUtf8(*table.Cell(0, 0)), hostile);
    EXPECT_NE(helper.Exec("insert into t values(?)", {}), 0) << "a missing value is an error, not NULL";
}

TEST_F(SQLiteHelperTest, SaveToFileAndLoadFromFileCopyTheWholeDatabase)
{
    const QString file = home_.Path() + "/copy.db";
    {
        // The source database is gone before the shell and the second helper look at the file, so
        // what they find can only come from the file.
        TSQLiteHelper memory;
        ASSERT_EQ(memory.Open(":memory:"), 0);
        memory.Exec(
            "create table a (x); create table b (y); insert into a values(1),(2),(3); insert into b values('z');");
        ASSERT_EQ(memory.SaveToFile(file), 0);
    }
    EXPECT_EQ(Shell(file, "select (select count(*) from a) || ',' || (select count(*) from b)"), "3,1");

    TSQLiteHelper fresh;
    ASSERT_EQ(fresh.Open(":memory:"), 0);
    ASSERT_EQ(fresh.LoadFromFile(file), 0);
    TSqlTable table;
    // One row covers both tables: 1 + 2 + 3 = 6 from a, and the single 'z' from b.
    ASSERT_EQ(fresh.GetTable("select sum(x), (select y from b) from a", table), 0);
    EXPECT_EQ(table.Cell(0, 0), QByteArray("6"));
    EXPECT_EQ(table.Cell(0, 1), QByteArray("z"));

    EXPECT_NE(fresh.LoadFromFile(home_.Path() + "/absent.db"), 0);
    EXPECT_FALSE(QFile::exists(home_.Path() + "/absent.db")) << "loading never creates a file";
}

// SQLite's own count of the memory it holds now, and the most it held since the last call.
struct SqliteMemory {
    sqlite3_int64 now = 0;
    sqlite3_int64 most = 0;
};

// The last argument, 1, makes SQLite set its high-water mark back to the present use once it is
// reported, which limits most to the time between two calls. The figures cover the whole process,
// not one database.
SqliteMemory SqliteMemorySinceLast()
{
    SqliteMemory m;
    sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &m.now, &m.most, 1);
    return m;
}

// The card cache copies its database of a few megabytes from its file at each log-in and back
// at each log-off; what the copy held beside the two databases stayed with the process's heap.
TEST_F(SQLiteHelperTest, CopiesToAndFromAFileHoldLittleBesideTheDatabase)
{
    // 1,048,576 bytes, about a quarter of the 4,000,000 bytes of blobs, so a copy that held the
    // whole database a second time would go over it.
    constexpr sqlite3_int64 kMostBeside = 1 << 20;
    const QString file = home_.Path() + "/large.db";
    {
        TSQLiteHelper memory;
        ASSERT_EQ(memory.Open(":memory:"), 0);
        ASSERT_EQ(memory.Exec("create table t (x); with recursive n(i) as (select 1 union all select i + 1 from n "
                              "where i < 4000) insert into t select randomblob(1000) from n;"),
                  0);
        // Taken after the table is filled: now is what the database itself occupies, and the mark
        // is reset so that filling the table does not count towards the save.
        const SqliteMemory before = SqliteMemorySinceLast();
        ASSERT_EQ(memory.SaveToFile(file), 0);
        EXPECT_LT(SqliteMemorySinceLast().most - before.now, kMostBeside) << "saving";
    }
    TSQLiteHelper fresh;
    ASSERT_EQ(fresh.Open(":memory:"), 0);
    // Called only for its reset, so that the peak read after loading belongs to the load.
    SqliteMemorySinceLast();
    ASSERT_EQ(fresh.LoadFromFile(file), 0);
    const SqliteMemory loaded = SqliteMemorySinceLast();
    EXPECT_GT(loaded.now, 4000 * 1000) << "the whole database is in memory";
    // Loading leaves the database in memory, so the base is the use afterwards, where saving takes
    // the use before.
    EXPECT_LT(loaded.most - loaded.now, kMostBeside) << "loading";
    TSqlTable table;
    ASSERT_EQ(fresh.GetTable("select count(*), sum(length(x)) from t", table), 0);
    EXPECT_EQ(table.Cell(0, 0), QByteArray("4000"));
    EXPECT_EQ(table.Cell(0, 1), QByteArray("4000000"));
}

// A log-off on a full disk: the save is told as failed and the cache saved before stays whole,
// for the next log-in to load; once there is room again the same save succeeds.
TEST_F(SQLiteHelperTest, ASaveThatRunsOutOfSpaceFailsAndKeepsTheLastSavedFile)
{
    using testsupport::DiskFault;
    // prepare and body return these as int. Success is 0 and the failures count up from 10, so a
    // result of 13 means TempLeft.
    enum Outcome { Kept = 0, NoOldFile = 10, SaveSucceeded, OldFileChanged, TempLeft, OldFileUnreadable, NoRetry };
    const QString folder = home_.Path() + "/disk";
    const QString file = folder + "/cards.db";
    // The tmpfs holds the large copy once the filler is gone; the size limit stops it early.
    const std::pair<DiskFault, long long> faults[] = {{DiskFault::SmallTmpfs, 8 << 20},
                                                      {DiskFault::FileSizeLimit, 256 << 10}};
    for (const auto& [fault, bytes] : faults) {
        SCOPED_TRACE(testsupport::DiskFaultName(fault));
        // Starts each fault with an empty folder, so files from the fault before cannot affect its
        // checks.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        QByteArray saved;
        // Saves a small good file and keeps its bytes in saved. The body compares against them, so
        // this must run first and in memory the body can see.
        const auto prepare = [&] {
            TSQLiteHelper small;
            if (small.Open(":memory:") != 0 || small.Exec("create table t (x); insert into t values('old');") != 0
                || small.SaveToFile(file) != 0)
                return int(NoOldFile);
            saved = ReadFile(file);
            return 0;
        };
        // Each step has its own code, so the result names the first one that went wrong.
        const auto body = [&] {
            // Far more than the copy keeps in its cache, so pages reach the file before the end.
            TSQLiteHelper large;
            large.Open(":memory:");
            // The blobs come to 2,000,000 bytes, well over the 262,144 of the size limit but
            // within the 8,388,608 of the tmpfs.
            large.Exec("create table t (x); with recursive n(i) as (select 1 union all select i + 1 from n "
                       "where i < 2000) insert into t select randomblob(1000) from n;");
            if (large.SaveToFile(file) == 0)
                return int(SaveSucceeded);
            if (ReadFile(file) != saved)
                return int(OldFileChanged);
            // The pattern also matches names such as cards.db-journal, so a journal or temporary
            // copy beside the saved file counts as left over.
            if (QDir(folder).entryList({"cards.db*"}, QDir::Files) != QStringList{"cards.db"})
                return int(TempLeft);
            TSQLiteHelper next;
            TSqlTable table;
            if (next.Open(":memory:") != 0 || next.LoadFromFile(file) != 0
                || next.GetTable("select group_concat(x) from t", table) != 0 || table.Cell(0, 0) != "old")
                return int(OldFileUnreadable);
            // Only the tmpfs gets room back, by removing the filler; the size limit stays in
            // force, so no retry is made there.
            if (fault == DiskFault::SmallTmpfs && (!QFile::remove(folder + "/filler") || large.SaveToFile(file) != 0))
                return int(NoRetry);
            return int(Kept);
        };
        const int result = testsupport::RunWithDiskFault(fault, folder, bytes, prepare, body);
        // An unavailable fault is passed over without failing the test, and the next one is still
        // tried.
        if (result == testsupport::kDiskFaultUnavailable)
            continue;
        EXPECT_EQ(result, Kept);
    }
}

// What the card cache's search index relies on to follow the cards row by row.
TEST_F(SQLiteHelperTest, TheRowChangeHookHearsChangedRowsAndRollbacks)
{
    TSQLiteHelper helper;
    ASSERT_EQ(helper.Open(":memory:"), 0);
    ASSERT_EQ(helper.CreateTable("t (k TEXT PRIMARY KEY, v INTEGER)"), 0);
    ASSERT_EQ(helper.CreateTable("other (k TEXT)"), 0);
    QStringList heard;
    // A null table name stands for a rollback; otherwise the entry joins table and rowid, as in
    // "t1".
    helper.SetRowChangeHook([&](const char* table, std::int64_t rowid) {
        heard << (table ? QString::fromUtf8(table) + QString::number(rowid) : QStringLiteral("rollback"));
    });
    EXPECT_EQ(helper.Insert("insert into t values(?,?)", {QString("a"), 1}), 0);
    EXPECT_EQ(helper.Insert("insert into t values(?,?)", {QString("b"), 2}), 0);
    EXPECT_EQ(helper.Insert("insert into other values(?)", {QString("x")}), 0);
    EXPECT_EQ(helper.Update("update t set v=? where k=?", {7, QString("a")}), 0);
    EXPECT_EQ(helper.Delete("delete from t where k=?", {QString("b")}), 0);
    EXPECT_EQ(helper.Insert("insert into t values(?,?)", {QString("a"), 3}), -1);
    // Row a has rowid 1 and row b rowid 2, so the update is heard as t1 and the delete as t2. The
    // duplicate key changes no row and is heard only as a rollback.
    EXPECT_EQ(heard, (QStringList{"t1", "t2", "other1", "t1", "t2", "rollback"}));

    heard.clear();
    // Without a where clause SQLite clears the table in one go and skips its update hook, so a
    // listener that mirrors rows must learn of such a delete in another way.
    EXPECT_EQ(helper.Delete("delete from t"), 0);
    EXPECT_EQ(heard, QStringList()) << "a whole table emptied at once is not told row by row";
    // An empty function takes the hook off. The lambda refers to heard, which is destroyed before
    // helper, so it must not be called after that.
    helper.SetRowChangeHook({});
    EXPECT_EQ(helper.Insert("insert into t values(?,?)", {QString("c"), 4}), 0);
    EXPECT_EQ(heard, QStringList());
}

}  // namespace
