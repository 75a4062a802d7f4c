#include "core/store/walbatchvfs.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <malloc.h>
#include <sqlite3.h>

#include <atomic>
#include <vector>

namespace {

// A layer under the one tested: counts the writes that reach write-ahead logs and fails
// the next one on request, as a full disk would.
struct TWatch {
    std::atomic<int> logWrites{0};
    std::atomic<bool> failNext{false};
};
TWatch g_watch;
sqlite3_io_methods g_watchedMethods;
const sqlite3_io_methods* g_plainMethods = nullptr;

int WatchedWrite(sqlite3_file* file, const void* data, int size, sqlite3_int64 offset)
{
    ++g_watch.logWrites;
    if (g_watch.failNext.exchange(false))
        return SQLITE_FULL;
    return g_plainMethods->xWrite(file, data, size, offset);
}

int WatchOpen(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    auto* plain = static_cast<sqlite3_vfs*>(vfs->pAppData);
    const int rc = plain->xOpen(plain, name, file, flags, outFlags);
    if (rc == SQLITE_OK && (flags & SQLITE_OPEN_WAL)) {
        if (!g_plainMethods) {
            g_plainMethods = file->pMethods;
            g_watchedMethods = *file->pMethods;
            g_watchedMethods.xWrite = WatchedWrite;
        }
        file->pMethods = &g_watchedMethods;
    }
    return rc;
}

// The watch over the default layer and the tested layer over the watch, once per process.
const char* BatchOverWatch()
{
    static const char* const name = [] {
        static sqlite3_vfs watch = *sqlite3_vfs_find(nullptr);
        watch.pAppData = sqlite3_vfs_find(nullptr);
        watch.zName = "test-watch";
        watch.xOpen = WatchOpen;
        sqlite3_vfs_register(&watch, 0);
        RegisterWalBatchVfs("test-batch-over-watch", &watch);
        return "test-batch-over-watch";
    }();
    return name;
}

class WalBatchVfsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path_ = dir_.filePath(QStringLiteral("store.db")).toUtf8();
        writer_ = Open(BatchOverWatch());
        // No checkpoint at a commit: what the log file holds right after it is what counts.
        Exec(writer_,
             "pragma journal_mode=WAL; pragma synchronous=NORMAL; pragma wal_autocheckpoint=0;"
             "create table t (k TEXT PRIMARY KEY, n INTEGER, body BLOB);"
             "create index t_n on t (n); create index t_body on t (body)");
        reader_ = Open(nullptr);
    }
    void TearDown() override
    {
        sqlite3_close(reader_);
        sqlite3_close(writer_);
        g_watch.failNext = false;
    }

    sqlite3* Open(const char* vfs) const
    {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open_v2(path_.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, vfs), SQLITE_OK);
        return db;
    }
    static int Exec(sqlite3* db, const char* sql)
    {
        const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        EXPECT_EQ(rc, SQLITE_OK) << sqlite3_errmsg(db);
        return rc;
    }
    static QByteArray Value(sqlite3* db, const char* sql)
    {
        sqlite3_stmt* statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        QByteArray value;
        if (sqlite3_step(statement) == SQLITE_ROW)
            value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
        return value;
    }

    // What a crash now would leave: the store and its log copied and opened afresh, which
    // rebuilds the log's index from the frames whose checksums hold.
    QByteArray AfterACrash(const char* sql) const
    {
        const QString copy = dir_.filePath(QStringLiteral("copy.db"));
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(copy + QLatin1String(suffix));
        const QString path = QString::fromUtf8(path_);
        EXPECT_TRUE(QFile::copy(path, copy));
        EXPECT_TRUE(QFile::copy(path + QStringLiteral("-wal"), copy + QStringLiteral("-wal")));
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open_v2(copy.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        const QByteArray value = Value(db, sql);
        sqlite3_close(db);
        return value;
    }

    QTemporaryDir dir_;
    QByteArray path_;
    sqlite3* writer_ = nullptr;
    sqlite3* reader_ = nullptr;
};

// Inserts `rows` rows numbered from `first` in one transaction; each touches the table and
// both indexes, so a commit carries several pages.
const char* const kInsert = "with recursive s(i) as (select ?1 union all select i+1 from s where i<?1+?2-1)"
                            " insert into t select 'k'||i, i, randomblob(300) from s";

int Insert(sqlite3* db, int first, int rows)
{
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, kInsert, -1, &statement, nullptr);
    sqlite3_bind_int(statement, 1, first);
    sqlite3_bind_int(statement, 2, rows);
    const int rc = sqlite3_step(statement);
    sqlite3_finalize(statement);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

TEST_F(WalBatchVfsTest, EachCommitReachesTheLogInOneWriteAndAnotherConnectionSeesItAtOnce)
{
    struct Step {
        const char* name;
        int rows;
        bool checkpointFirst;  // the log starts again from its head
    };
    const Step steps[] = {{"first commit", 12, false}, {"next commit", 30, false}, {"after a checkpoint", 8, true}};
    int stored = 0;
    for (const Step& step : steps) {
        if (step.checkpointFirst)
            Exec(writer_, "pragma wal_checkpoint(TRUNCATE)");
        Exec(writer_, "begin");
        ASSERT_EQ(Insert(writer_, stored, step.rows), SQLITE_OK);
        const int before = g_watch.logWrites;
        Exec(writer_, "commit");
        stored += step.rows;
        // After a checkpoint the log's own header is written first, by itself.
        EXPECT_EQ(g_watch.logWrites - before, step.checkpointFirst ? 2 : 1) << step.name;
        EXPECT_EQ(Value(reader_, "select count(*) from t"), QByteArray::number(stored)) << step.name;
        EXPECT_EQ(Value(reader_, "select count(*) from t indexed by t_n where n>=0"), QByteArray::number(stored))
            << step.name;
        EXPECT_EQ(AfterACrash("select count(*) from t"), QByteArray::number(stored)) << step.name;
    }
    EXPECT_EQ(Value(reader_, "pragma integrity_check"), "ok");
}

TEST_F(WalBatchVfsTest, AFailedWriteOfTheHeldFramesFailsTheCommitAndLosesNothingCommitted)
{
    ASSERT_EQ(Insert(writer_, 0, 20), SQLITE_OK);
    Exec(writer_, "begin");
    ASSERT_EQ(Insert(writer_, 20, 20), SQLITE_OK);
    g_watch.failNext = true;
    EXPECT_NE(sqlite3_exec(writer_, "commit", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_exec(writer_, "rollback", nullptr, nullptr, nullptr);

    EXPECT_EQ(Value(reader_, "select count(*) from t"), "20");
    ASSERT_EQ(Insert(writer_, 20, 5), SQLITE_OK);
    sqlite3_close(writer_);
    writer_ = Open(BatchOverWatch());
    EXPECT_EQ(Value(reader_, "select count(*) from t"), "25");
    EXPECT_EQ(Value(writer_, "select count(*) from t"), "25");
    EXPECT_EQ(Value(reader_, "pragma integrity_check"), "ok");
}

// A transaction larger than the page cache writes frames before it commits, reads those
// pages back from the log and writes some of them again in place (and then their checksums,
// after the commit frame); one larger than a single write of the system reaches the log in
// pieces.
TEST_F(WalBatchVfsTest, ALargeTransactionKeepsEveryRow)
{
    struct Case {
        const char* name;
        const char* cache;
        int rows;
    };
    const Case cases[] = {{"larger than the cache", "pragma cache_size=8", 6000},
                          {"larger than one write", "pragma cache_size=-8000", 1500}};
    for (const Case& c : cases) {
        Exec(writer_, "delete from t");
        Exec(writer_, c.cache);
        Exec(writer_, "begin");
        ASSERT_EQ(Insert(writer_, 0, c.rows), SQLITE_OK) << c.name;
        Exec(writer_, "delete from t where n%7=1");
        Exec(writer_, "update t set n=n+1000000 where n%3=0");
        Exec(writer_, "commit");

        sqlite3_stmt* statement = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(
                      writer_,
                      "with recursive s(i) as (select 0 union all select i+1 from s where i<?1-1)"
                      " select count(*)||'/'||sum(case when i%3=0 then i+1000000 else i end) from s where i%7<>1",
                      -1, &statement, nullptr),
                  SQLITE_OK);
        sqlite3_bind_int(statement, 1, c.rows);
        ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
        const QByteArray expected = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
        EXPECT_EQ(Value(reader_, "select count(*)||'/'||sum(n) from t"), expected) << c.name;
        EXPECT_EQ(AfterACrash("select count(*)||'/'||sum(n) from t"), expected) << c.name;
        EXPECT_EQ(Value(reader_, "pragma integrity_check"), "ok") << c.name;
    }
    sqlite3_close(writer_);
    writer_ = nullptr;
    EXPECT_EQ(Value(reader_, "select count(*) from t where n>=1000000"), "429");
}

// The heap in use, whether in the arenas or in mappings of their own.
std::size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// A long transaction grows the held frames to their bound; once it has committed, the
// connection does not keep that buffer for the rest of its life (small commits follow).
TEST_F(WalBatchVfsTest, ALongTransactionLeavesNoHeldBufferBehind)
{
    // Measured with a page cache of a few pages, so that what the engine caches does not hide
    // the buffer; the transaction's pages stay in a large one until its commit writes them.
    Exec(writer_, "pragma cache_size=8");
    ASSERT_EQ(Insert(writer_, 0, 10), SQLITE_OK);
    const std::size_t before = HeapInUse();
    Exec(writer_, "pragma cache_size=-8000");
    Exec(writer_, "begin");
    ASSERT_EQ(Insert(writer_, 100, 4000), SQLITE_OK);
    Exec(writer_, "commit");
    Exec(writer_, "pragma cache_size=8");
    ASSERT_EQ(Insert(writer_, 10000, 1), SQLITE_OK);
    const std::size_t after = HeapInUse();
    EXPECT_LT(after, before + 256 * 1024) << "held after the commits: " << (after - before) << " bytes more";
    EXPECT_EQ(Value(reader_, "select count(*) from t"), "4011");
}

// A transaction rolled back right after it spilled frames leaves them held; once it ended,
// another writer may put its commit where they would go, so they are dropped, never written.
// The layer's calls are made here as the engine makes them, on a store file and its log.
TEST(WalBatchVfsHeldFrames, FramesHeldWhenTheirTransactionEndsNeverReachTheLog)
{
    QTemporaryDir dir;
    const QByteArray path = dir.filePath(QStringLiteral("held.db")).toUtf8();
    const QByteArray logPath = path + "-wal";
    sqlite3_vfs* vfs = sqlite3_vfs_find(WalBatchVfsName());
    ASSERT_NE(vfs, nullptr);
    sqlite3_filename name = sqlite3_create_filename(path.constData(), "", logPath.constData(), 0, nullptr);
    std::vector<char> storeMemory(size_t(vfs->szOsFile));
    std::vector<char> logMemory(size_t(vfs->szOsFile));
    auto* store = reinterpret_cast<sqlite3_file*>(storeMemory.data());
    auto* log = reinterpret_cast<sqlite3_file*>(logMemory.data());
    int flags = 0;
    ASSERT_EQ(vfs->xOpen(vfs, name, store, SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, &flags),
              SQLITE_OK);
    ASSERT_EQ(vfs->xOpen(vfs, sqlite3_filename_wal(name), log,
                         SQLITE_OPEN_WAL | SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, &flags),
              SQLITE_OK);
    void volatile* index = nullptr;
    ASSERT_EQ(store->pMethods->xShmMap(store, 0, 32 * 1024, 1, &index), SQLITE_OK);

    const char logHeader[32] = {};
    const char frameHeader[24] = {0, 0, 0, 1};  // page 1, not a commit frame
    const std::vector<char> page(4096, 'p');
    struct Case {
        const char* name;
        bool transactionEnds;
        sqlite3_int64 logSize;
    };
    const Case cases[] = {{"the transaction goes on", false, 32 + 24 + 4096}, {"the transaction ended", true, 32}};
    for (const Case& c : cases) {
        ASSERT_EQ(log->pMethods->xTruncate(log, 0), SQLITE_OK);
        ASSERT_EQ(store->pMethods->xShmLock(store, 0, 1, SQLITE_SHM_LOCK | SQLITE_SHM_EXCLUSIVE), SQLITE_OK);
        ASSERT_EQ(log->pMethods->xWrite(log, logHeader, 32, 0), SQLITE_OK);
        ASSERT_EQ(log->pMethods->xWrite(log, frameHeader, 24, 32), SQLITE_OK);
        ASSERT_EQ(log->pMethods->xWrite(log, page.data(), int(page.size()), 32 + 24), SQLITE_OK);
        if (c.transactionEnds) {
            ASSERT_EQ(store->pMethods->xShmLock(store, 0, 1, SQLITE_SHM_UNLOCK | SQLITE_SHM_EXCLUSIVE), SQLITE_OK);
        }
        sqlite3_int64 size = -1;
        ASSERT_EQ(log->pMethods->xFileSize(log, &size), SQLITE_OK);
        EXPECT_EQ(size, c.logSize) << c.name;
        if (!c.transactionEnds) {
            ASSERT_EQ(store->pMethods->xShmLock(store, 0, 1, SQLITE_SHM_UNLOCK | SQLITE_SHM_EXCLUSIVE), SQLITE_OK);
        }
    }
    store->pMethods->xShmUnmap(store, 1);
    log->pMethods->xClose(log);
    store->pMethods->xClose(store);
    sqlite3_free_filename(name);
}

}  // namespace
