#include "core/store/localdb.h"

#include "core/base/log.h"
#include "core/base/privatefile.h"
#include "core/store/storeerror.h"
#include "core/store/storelock.h"
#include "core/store/unreadmarks.h"
#include "core/store/walbatchvfs.h"
#include "core/text/outsidetext.h"

#include <QDeadlineTimer>
#include <QFile>
#include <sqlite3.h>

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// The store's tables as the program first creates them. fsComid and fsId2 come later by
// the upgrade (TLocalDb::AddColumn), as they do for stores made by older versions.
// Times and sizes are whole milliseconds and bytes, kept as INTEGER. The account text is
// looked up without regard to case. Beyond the single-column indexes, the paging and
// mark-read statements have composite and partial indexes of their own.
constexpr const char* kSchema[] = {
    "create table tbuser (fsID TEXT NOT NULL PRIMARY KEY, fsAid TEXT COLLATE NOCASE, fsName TEXT,"
    " fsUserno INTEGER, fsUsertype INTEGER, fsPassword TEXT, fsTime INTEGER, fsStatus INTEGER DEFAULT 0,"
    " fsTerminalNo INTEGER DEFAULT 0, fsPhoto TEXT, fsFlag INTEGER DEFAULT 0)",
    "create index tbuser_fsAid on tbuser (fsAid)",
    "create index tbuser_fsTime on tbuser (fsTime)",

    "create table tbmessagelist (fsID TEXT NOT NULL PRIMARY KEY, fsUserid TEXT, fsSenduserid TEXT,"
    " fsSendertype INTEGER, fsSenderid TEXT, fsName TEXT, fsCount INTEGER, fsLastchat TEXT,"
    " fsLasttime INTEGER, fsRemark TEXT, fsLastChatsn INTEGER DEFAULT 0, fsStatus INTEGER DEFAULT 0)",
    "create index tbmessagelist_fsSenderid on tbmessagelist (fsSenderid)",
    "create index tbmessagelist_fsSenduserid on tbmessagelist (fsSenduserid, fsUserid)",
    "create index tbmessagelist_fsStatus on tbmessagelist (fsStatus)",
    "create index tbmessagelist_fsUserid on tbmessagelist (fsUserid, fsLasttime)",

    "create table tbmessagedetail (fsID TEXT NOT NULL PRIMARY KEY, fsListID TEXT, fsChatsn INTEGER,"
    " fsChatid TEXT, fsChatdate INTEGER, fsChattype INTEGER, fsChatobj INTEGER, fsRemark TEXT,"
    " fsAttachcount INTEGER DEFAULT 0, fsGeneralid TEXT, fsStatus INTEGER DEFAULT 0)",
    "create index tbmessagedetail_fsChatid on tbmessagedetail (fsChatid)",
    "create index tbmessagedetail_fsChatsn on tbmessagedetail (fsChatsn)",
    "create index tbmessagedetail_fsListID on tbmessagedetail (fsListID, fsChatdate, fsChatsn)",
    "create index tbmessagedetail_unread on tbmessagedetail (fsListID) where fsStatus=1",

    "create table tbmessagegroupdetail (fsID TEXT NOT NULL PRIMARY KEY, fsListID TEXT, fsChatsn INTEGER,"
    " fsChatid TEXT, fsChatdate INTEGER, fsSendertype INTEGER, fsChatobj INTEGER, fsRemark TEXT,"
    " fsAttachcount INTEGER DEFAULT 0, fsS101 TEXT, fsS102 TEXT, fsContactcard101 TEXT,"
    " fsContactcardid TEXT, fsSenderuserid TEXT, fsSenderid TEXT, fsStatus INTEGER DEFAULT 0)",
    "create index tbmessagegroupdetail_fsChatid on tbmessagegroupdetail (fsChatid)",
    "create index tbmessagegroupdetail_fsChatsn on tbmessagegroupdetail (fsChatsn)",
    "create index tbmessagegroupdetail_fsContactcardid on tbmessagegroupdetail (fsContactcardid)",
    "create index tbmessagegroupdetail_fsListID on tbmessagegroupdetail (fsListID, fsChatdate, fsChatsn)",
    "create index tbmessagegroupdetail_unread on tbmessagegroupdetail (fsListID) where fsStatus=1",
    "create index tbmessagegroupdetail_fsSenderid on tbmessagegroupdetail (fsSenderid)",
    "create index tbmessagegroupdetail_fsSenderuserid on tbmessagegroupdetail (fsSenderuserid)",
    "create index tbmessagegroupdetail_fsS101 on tbmessagegroupdetail (fsS101)",

    "create table tbmsgattach (fsID TEXT NOT NULL PRIMARY KEY, fsChatid TEXT, fsResid TEXT,"
    " fsFilename TEXT, fsPathfile TEXT, fsSize INTEGER, fsFlag INTEGER, fsCheckstr TEXT,"
    " fsStatus INTEGER DEFAULT 0)",
    "create index tbmsgattach_fsChatid on tbmsgattach (fsChatid)",
    "create index tbmsgattach_fsResid on tbmsgattach (fsResid)",

    // Parenthesised: clang takes some joined literals in a list for a forgotten comma.
    ("create table tbsystemmsg (fsID TEXT NOT NULL PRIMARY KEY, fsLocalUserid TEXT,"
     " fsType INTEGER DEFAULT 0, fsUserid TEXT, fsTime INTEGER, fsStatus INTEGER DEFAULT 0)"),
    "create index tbsystemmsg_fsLocalUserid on tbsystemmsg (fsLocalUserid)",
    "create index tbsystemmsg_fsuserid on tbsystemmsg (fsUserid)",
};

// Conversations whose messages' sequence numbers and times do not rise together (or lack
// one). Any other conversation is paged below an anchor along its sequence numbers alone,
// which then give the order of the times too: a walk of one page's length. Triggers keep
// the list for every writer of the file; a conversation once listed stays listed. The
// check on insert looks only at the neighbours by number, which suffices while the two
// orders agree.
constexpr const char* kMixedOrderTable = "create table tbmixedorder (fsListID TEXT NOT NULL PRIMARY KEY)";
constexpr const char* kOrderSchema[] = {
    "create index %1_fsListIDsn on %1 (fsListID, fsChatsn, fsChatdate)",
    "insert or ignore into tbmixedorder select distinct fsListID from (select fsListID, fsChatsn, fsChatdate,"
    " lag(fsChatdate) over (partition by fsListID order by fsChatsn, fsChatdate) as previous from %1)"
    " where fsChatsn is null or fsChatdate is null or fsChatdate < previous",
    "create trigger %1_order after insert on %1"
    " when not exists (select 1 from tbmixedorder where fsListID=new.fsListID) and ("
    "new.fsChatsn is null or new.fsChatdate is null"
    " or coalesce((select fsChatdate from %1 where fsListID=new.fsListID and fsChatsn<new.fsChatsn"
    " order by fsChatsn desc, fsChatdate desc limit 1) > new.fsChatdate, 0)"
    " or coalesce((select fsChatdate from %1 where fsListID=new.fsListID and fsChatsn>new.fsChatsn"
    " order by fsChatsn asc, fsChatdate asc limit 1) < new.fsChatdate, 0))"
    " begin insert or ignore into tbmixedorder values (new.fsListID); end",
    // Parenthesised for clang, as above.
    ("create trigger %1_reorder after update of fsListID, fsChatsn, fsChatdate on %1"
     " begin insert or ignore into tbmixedorder values (new.fsListID); end"),
};

// For each listed conversation, the newest time among the messages of each run of 256
// sequence numbers: a page below an anchor in a listed conversation reads only the runs
// whose newest time reaches the page (MixedPageBound). The times only ever rise here (a
// message deleted or moved leaves its run's time as it was), so each stays a bound.
constexpr const char* kBlockSchema[] = {
    "drop trigger if exists %1_block",
    "drop trigger if exists %1_reblock",
    "drop table if exists %1_blocks",
    ("create table %1_blocks (fsListID TEXT NOT NULL, fsBlock INTEGER NOT NULL, fsMaxdate INTEGER NOT NULL,"
     " primary key (fsListID, fsBlock)) without rowid"),
    ("create trigger %1_block after insert on %1"
     " when new.fsChatsn is not null and new.fsChatdate is not null"
     " and exists (select 1 from tbmixedorder where fsListID=new.fsListID)"
     " begin insert into %1_blocks values (new.fsListID, new.fsChatsn >> 8, new.fsChatdate)"
     " on conflict do update set fsMaxdate=max(fsMaxdate, excluded.fsMaxdate); end"),
    ("create trigger %1_reblock after update of fsListID, fsChatsn, fsChatdate on %1"
     " when new.fsChatsn is not null and new.fsChatdate is not null"
     " and exists (select 1 from tbmixedorder where fsListID=new.fsListID)"
     " begin insert into %1_blocks values (new.fsListID, new.fsChatsn >> 8, new.fsChatdate)"
     " on conflict do update set fsMaxdate=max(fsMaxdate, excluded.fsMaxdate); end"),
    ("insert into %1_blocks select fsListID, fsChatsn >> 8, max(fsChatdate) from %1"
     " where fsListID in (select fsListID from tbmixedorder) and fsChatsn is not null and fsChatdate is not null"
     " group by fsListID, fsChatsn >> 8"),
};
// A conversation listed later gets its runs from the messages it holds then.
constexpr const char* kBlockFill =
    "drop trigger if exists tbmixedorder_fill;"
    "create trigger tbmixedorder_fill after insert on tbmixedorder begin"
    " insert into tbmessagedetail_blocks select fsListID, fsChatsn >> 8, max(fsChatdate) from tbmessagedetail"
    " where fsListID=new.fsListID and fsChatsn is not null and fsChatdate is not null group by fsChatsn >> 8"
    " on conflict do update set fsMaxdate=max(fsMaxdate, excluded.fsMaxdate);"
    " insert into tbmessagegroupdetail_blocks select fsListID, fsChatsn >> 8, max(fsChatdate) from tbmessagegroupdetail"
    " where fsListID=new.fsListID and fsChatsn is not null and fsChatdate is not null group by fsChatsn >> 8"
    " on conflict do update set fsMaxdate=max(fsMaxdate, excluded.fsMaxdate); end";

// How long an open waits for another program that still has the store (the one a language
// change restarts, while it closes).
constexpr int kOpenWaitMs = 30000;

constexpr const char* kTables[] = {"tbuser",      "tbmessagelist", "tbmessagedetail", "tbmessagegroupdetail",
                                   "tbmsgattach", "tbsystemmsg"};

std::atomic<TLocalDb*> g_localDb{nullptr};

int LocalDbRun(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

bool HasTable(sqlite3* db, const char* name)
{
    sqlite3_stmt* statement = nullptr;
    bool found = false;
    if (sqlite3_prepare_v2(db, "select 1 from sqlite_master where type='table' and name=?", -1, &statement, nullptr)
        == SQLITE_OK) {
        sqlite3_bind_text(statement, 1, name, -1, SQLITE_STATIC);
        found = sqlite3_step(statement) == SQLITE_ROW;
    }
    sqlite3_finalize(statement);
    return found;
}

// The names others wrote, as stored: cut to kStoredNameLimit when written (StoredName).
constexpr std::pair<const char*, const char*> kStoredNames[] = {
    {"tbmessagelist", "fsName"}, {"tbmessagegroupdetail", "fsS101"}, {"tbmsgattach", "fsFilename"}};
// SQLite's user_version of a store whose names have been cut to the bound.
constexpr int kNamesCutVersion = 1;

int UserVersion(sqlite3* db)
{
    sqlite3_stmt* statement = nullptr;
    int version = 0;
    if (sqlite3_prepare_v2(db, "pragma user_version", -1, &statement, nullptr) == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW)
        version = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    return version;
}

// Each stored name longer than the bound cut as new names are, once: stores written before
// the bound held a name as long as it came, and such rows are slow to read every time.
bool CutStoredNames(sqlite3* db)
{
    if (UserVersion(db) >= kNamesCutVersion)
        return true;
    bool ok = LocalDbRun(db, "begin immediate") == SQLITE_OK;
    for (const auto& [table, column] : kStoredNames) {
        std::vector<std::pair<std::int64_t, QString>> cut;
        sqlite3_stmt* select = nullptr;
        // length() counts characters, of which a name over the bound in UTF-16 has over half.
        const QByteArray sql = QByteArray("select rowid,") + column + " from " + table + " where length(" + column
            + ")>" + QByteArray::number(kStoredNameLimit / 2);
        ok = ok && sqlite3_prepare_v2(db, sql.constData(), -1, &select, nullptr) == SQLITE_OK;
        int rc = SQLITE_DONE;
        while (ok && (rc = sqlite3_step(select)) == SQLITE_ROW) {
            const QString name(static_cast<const QChar*>(sqlite3_column_text16(select, 1)),
                               sqlite3_column_bytes16(select, 1) / 2);
            if (name.size() > kStoredNameLimit)
                cut.emplace_back(sqlite3_column_int64(select, 0), StoredName(name));
        }
        ok = ok && rc == SQLITE_DONE;
        sqlite3_finalize(select);
        sqlite3_stmt* update = nullptr;
        const QByteArray write = QByteArray("update ") + table + " set " + column + "=? where rowid=?";
        ok = ok && sqlite3_prepare_v2(db, write.constData(), -1, &update, nullptr) == SQLITE_OK;
        for (const auto& [rowid, name] : cut) {
            if (!ok)
                break;
            sqlite3_bind_text16(update, 1, name.utf16(), static_cast<int>(name.size() * 2), SQLITE_TRANSIENT);
            sqlite3_bind_int64(update, 2, rowid);
            ok = sqlite3_step(update) == SQLITE_DONE;
            sqlite3_reset(update);
        }
        sqlite3_finalize(update);
    }
    ok = ok
        && LocalDbRun(db, QByteArray("pragma user_version=" + QByteArray::number(kNamesCutVersion)).constData())
            == SQLITE_OK;
    if (!ok || LocalDbRun(db, "commit") != SQLITE_OK) {
        WriteLog(
            QStringLiteral("local database: can't cut the long names: %1").arg(QString::fromUtf8(sqlite3_errmsg(db))));
        LocalDbRun(db, "rollback");
        return false;
    }
    return true;
}

// The list of conversations in mixed order and the runs' newest times, their indexes and
// triggers, made once for a store of any age and filled from the messages it holds.
bool AddOrderMarks(sqlite3* db)
{
    const bool listed = HasTable(db, "tbmixedorder");
    if (listed && HasTable(db, "tbmessagedetail_blocks") && HasTable(db, "tbmessagegroupdetail_blocks"))
        return true;
    bool ok = LocalDbRun(db, "begin immediate") == SQLITE_OK;
    if (!listed) {
        ok = ok && LocalDbRun(db, kMixedOrderTable) == SQLITE_OK;
        for (const char* table : {"tbmessagedetail", "tbmessagegroupdetail"}) {
            for (const char* statement : kOrderSchema)
                ok = ok && LocalDbRun(db, QByteArray(statement).replace("%1", table).constData()) == SQLITE_OK;
        }
    }
    for (const char* table : {"tbmessagedetail", "tbmessagegroupdetail"}) {
        for (const char* statement : kBlockSchema)
            ok = ok && LocalDbRun(db, QByteArray(statement).replace("%1", table).constData()) == SQLITE_OK;
    }
    ok = ok && LocalDbRun(db, kBlockFill) == SQLITE_OK;
    if (!ok || LocalDbRun(db, "commit") != SQLITE_OK) {
        WriteLog(QStringLiteral("local database: can't add the message order list: %1")
                     .arg(QString::fromUtf8(sqlite3_errmsg(db))));
        LocalDbRun(db, "rollback");
        return false;
    }
    return true;
}

}  // namespace

bool TStoreRefusal::DiskFull() const
{
    return (code & 0xff) == SQLITE_FULL || systemError == ENOSPC || systemError == EDQUOT;
}

int TStoreRow::Int(int column) const
{
    return static_cast<int>(Int64(column));
}

std::int64_t TStoreRow::Int64(int column) const
{
    if (sqlite3_column_type(statement_, column) == SQLITE_FLOAT)
        return static_cast<std::int64_t>(sqlite3_column_double(statement_, column));
    return sqlite3_column_int64(statement_, column);
}

QString TStoreRow::Text(int column) const
{
    // The store keeps its texts as UTF-8: SQLite's own conversion to UTF-16 costs several
    // times Qt's, and a list read whole at login converts tens of thousands of texts.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    if (!text)
        return {};
    return QString::fromUtf8(text, sqlite3_column_bytes(statement_, column));
}

TLocalDb::~TLocalDb()
{
    Close();
}

TLocalDb::OpenResult TLocalDb::Open(const QString& path)
{
    Close();
    EnsurePrivateFile(path);  // SQLite would create it, and its journals, by the umask
    sqlite3* db = nullptr;
    // Each commit's log frames reach the file in one write: a push commits about ten pages.
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, WalBatchVfsName())
        != SQLITE_OK) {
        WriteLog(QStringLiteral("local database: can't open %1: %2").arg(path, QString::fromUtf8(sqlite3_errmsg(db))));
        sqlite3_close(db);
        return OpenResult::Failed;
    }
    sqlite3_busy_timeout(db, 5000);
    // Before the first read, so that the log's index is never a shared-memory file (see the class).
    LocalDbRun(db, "pragma locking_mode=EXCLUSIVE");
    // The copies of the pages a nested transaction or a statement with triggers changes stay
    // in memory. Kept in a file, the first that outgrew the engine's memory bound (64 KiB) would
    // stay open for good in exclusive mode, and every later transaction would write its copies
    // there. Each is bounded by one nested store operation or one statement, as a query's
    // temporary tables, which stay in memory too, are by the query.
    LocalDbRun(db, "pragma temp_store=MEMORY");

    // The probe reads before anything is written, so a damaged file stays as it was.
    int tables = 0;
    int known = 0;
    int rc = SQLITE_BUSY;
    const QDeadlineTimer wait(kOpenWaitMs);
    while (rc == SQLITE_BUSY && !wait.hasExpired()) {
        sqlite3_stmt* probe = nullptr;
        tables = 0;
        known = 0;
        rc = sqlite3_prepare_v2(db, "select name from sqlite_master where type='table'", -1, &probe, nullptr);
        while (probe && (rc = sqlite3_step(probe)) == SQLITE_ROW) {
            ++tables;
            const QByteArray name(reinterpret_cast<const char*>(sqlite3_column_text(probe, 0)));
            for (const char* table : kTables)
                known += name.compare(table, Qt::CaseInsensitive) == 0 ? 1 : 0;
        }
        sqlite3_finalize(probe);
    }
    if (rc == SQLITE_BUSY) {
        WriteLog(QStringLiteral("local database: %1 is in use by another program").arg(path));
        sqlite3_close(db);
        return OpenResult::Failed;
    }
    const bool empty = rc == SQLITE_DONE && tables == 0;
    const bool good = rc == SQLITE_DONE && known == static_cast<int>(std::size(kTables));
    if (!empty && !good) {
        WriteLog(QStringLiteral("local database: %1 is not a message store (%2)")
                     .arg(path, QString::fromUtf8(rc == SQLITE_DONE ? "tables missing" : sqlite3_errstr(rc))));
        sqlite3_close(db);
        return OpenResult::Damaged;
    }

    // WAL with synchronous=NORMAL: a crash of the program loses nothing committed; a power
    // cut may lose the last commits but never corrupts the file.
    LocalDbRun(db, "pragma journal_mode=WAL");
    LocalDbRun(db, "pragma synchronous=NORMAL");
    // The index file an earlier version shared; the lock this connection holds keeps every
    // other reader away, so nobody uses it.
    QFile::remove(path + QLatin1String("-shm"));
    // The log is copied into the file after every 1,000 pages (SQLite's own measure), and a
    // log that a checkpoint emptied is cut back to 4 MiB when it is written again: a burst of
    // pushed messages, each a commit of its own, no longer leaves tens of megabytes behind.
    LocalDbRun(db, "pragma wal_autocheckpoint=1000");
    LocalDbRun(db, "pragma journal_size_limit=4194304");
    if (empty) {
        bool ok = LocalDbRun(db, "begin immediate") == SQLITE_OK;
        for (const char* statement : kSchema)
            ok = ok && LocalDbRun(db, statement) == SQLITE_OK;
        if (!ok || LocalDbRun(db, "commit") != SQLITE_OK) {
            WriteLog(QStringLiteral("local database: can't create the tables: %1")
                         .arg(QString::fromUtf8(sqlite3_errmsg(db))));
            LocalDbRun(db, "rollback");
            sqlite3_close(db);
            // It held no table: nothing is lost, and no half-made store is left for later.
            for (const char* suffix : {"", "-wal", "-shm", "-journal"})
                QFile::remove(path + QLatin1String(suffix));
            return OpenResult::Failed;
        }
    }
    // Without the list (a full disk at the first start of this version) pages take the
    // general way.
    orderMarks_ = AddOrderMarks(db);
    // Failing (a full disk), the names stay long and are cut at the next start.
    CutStoredNames(db);
    // A message's first files by name, for a store of any age: without it a page of messages
    // with thousands of files each reads every file to find the first few. Failing, the reads
    // take the slower way until the next start makes it.
    LocalDbRun(db, "create index if not exists tbmsgattach_fsChatidName on tbmsgattach (fsChatid, fsFilename)");
    // The marks of news kept nowhere else, for a store of any age. Failing (a full disk), the
    // first mark kept makes it.
    LocalDbRun(db, kUnreadMarkTable);
    db_ = db;
    path_ = path;
    return empty ? OpenResult::Created : OpenResult::Opened;
}

void TLocalDb::Close()
{
    if (!db_)
        return;
    statements_.Clear();
    sqlite3_close_v2(db_);
    db_ = nullptr;
    path_.clear();
}

int TLocalDb::AddColumn(const char* table, const char* column, const char* type)
{
    if (!db_)
        return 0;
    statements_.Clear();  // statements compiled against the old table shape
    sqlite3_stmt* info = nullptr;
    bool present = false;
    const QByteArray pragma = QByteArray("pragma table_info(") + table + ")";
    if (sqlite3_prepare_v2(db_, pragma.constData(), -1, &info, nullptr) == SQLITE_OK) {
        while (sqlite3_step(info) == SQLITE_ROW)
            present = present || qstricmp(reinterpret_cast<const char*>(sqlite3_column_text(info, 1)), column) == 0;
    }
    sqlite3_finalize(info);
    if (present)
        return 0;
    const QByteArray alter = QByteArray("alter table ") + table + " add " + column + " " + type + ";";
    if (LocalDbRun(db_, alter.constData()) != SQLITE_OK) {
        WriteLog(QStringLiteral("local database: %1 failed: %2")
                     .arg(QString::fromUtf8(alter), QString::fromUtf8(sqlite3_errmsg(db_))));
        return 0;
    }
    return 1;
}

sqlite3_stmt* TLocalDb::Prepare(const char* sql, const TSqlParams& params)
{
    if (!db_)
        throw TStoreError(SQLITE_MISUSE, QStringLiteral("the local database is not open"));
    int rc = SQLITE_OK;
    sqlite3_stmt* statement = statements_.Prepare(db_, QByteArray::fromRawData(sql, qstrlen(sql)), params, rc);
    if (!statement)
        Fail(rc);
    return statement;
}

bool SameRefusal(const TStoreRefusal& a, const TStoreRefusal& b)
{
    return a.code != 0 && a.code == b.code && a.systemError == b.systemError;
}

void TLocalDb::Fail(int rc, bool writing)
{
    const QString message = QString::fromUtf8(db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
    bool refuses = false;
    switch (rc & 0xff) {
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM: refuses = true; break;
    default: break;
    }
    const TStoreRefusal refusal{rc, db_ ? sqlite3_system_errno(db_) : 0};
    // A store that still refuses as it did is told once: what waits for it tries again and again.
    if (!refuses || !SameRefusal(refusal_, refusal))
        WriteLog(QStringLiteral("local database: %1").arg(message));
    if (refuses) {
        refusal_ = refusal;
        if (writing)
            cause_ = refusal_;
    }
    throw TStoreError(rc, message);
}

namespace {

// Whether the file by that name could be written now: 0, or the reason (ENOENT when it is gone).
int WriteAccessError(const QString& name)
{
    return ::access(QFile::encodeName(name).constData(), W_OK) == 0 ? 0 : errno;
}

}  // namespace

bool TLocalDb::LogMoved(int logAccessError) const
{
    sqlite3_file* log = nullptr;
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) != SQLITE_OK || !log || !log->pMethods)
        return false;  // no log open
    // The open log stays where it was made until the store closes: gone from there, it was deleted.
    int moved = 0;
    return logAccessError == ENOENT
        || (log->pMethods->xFileControl(log, SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved);
}

int TLocalDb::FilesWriteError(QString& file) const
{
    int moved = 0;
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved) {
        file = path_;
        return ENOENT;
    }
    // Each name is looked up once per transaction: the lookups cost about as much as the
    // commit's own write.
    const QString log = path_ + QLatin1String("-wal");
    const int storeError = WriteAccessError(path_);
    const int logError = WriteAccessError(log);
    if (LogMoved(logError)) {
        file = log;
        return ENOENT;
    }
    // A log not made yet is made where the file lies.
    for (const auto& [name, error] : {std::pair{path_, storeError}, std::pair{log, logError}}) {
        if (error != 0 && error != ENOENT) {
            file = name;
            return error;
        }
    }
    return 0;
}

bool TLocalDb::Reopen()
{
    for (sqlite3_stmt* s = sqlite3_next_stmt(db_, nullptr); s; s = sqlite3_next_stmt(db_, s)) {
        if (sqlite3_stmt_busy(s))
            return false;  // a read still runs on this connection
    }
    // What the deleted log holds is still read through its open file: folded into the store
    // first, it is not lost when the log closes.
    if (sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) != SQLITE_OK)
        return false;
    const QString path = path_;
    WriteLog(QStringLiteral("local database: the log of %1 was deleted; the store is opened again").arg(path));
    Close();
    return Open(path) == OpenResult::Opened;
}

void TLocalDb::CheckFilesWritable()
{
    QString file;
    int error = FilesWriteError(file);
    if (error == ENOENT && file.endsWith(QLatin1String("-wal")) && Reopen())
        error = db_ ? FilesWriteError(file) : ENOENT;
    if (error == 0)
        return;
    const bool told = SameRefusal(refusal_, {SQLITE_READONLY, error});
    refusal_ = {SQLITE_READONLY, error};
    cause_ = refusal_;
    const QString message =
        QStringLiteral("%1 cannot be written: %2").arg(file, QString::fromLocal8Bit(std::strerror(error)));
    if (!told)
        WriteLog(QStringLiteral("local database: %1").arg(message));
    throw TStoreError(SQLITE_READONLY, message);
}

int TLocalDb::Write(const char* sql, const TSqlParams& params)
{
    // Once for each transaction, before its first statement.
    const bool outermost = db_ && sqlite3_get_autocommit(db_);
    if (outermost)
        CheckFilesWritable();
    sqlite3_stmt* statement = Prepare(sql, params);
    TStatementReset reset(statement);
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        Fail(rc, true);
    if (sqlite3_get_autocommit(db_))
        refusal_ = {};
    return sqlite3_changes(db_);
}

void TLocalDb::Read(const char* sql, const TSqlParams& params, const std::function<void(const TStoreRow&)>& row)
{
    sqlite3_stmt* statement = Prepare(sql, params);
    TStatementReset reset(statement);
    const TStoreRow reader(statement);
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
        row(reader);
    if (rc != SQLITE_DONE)
        Fail(rc);
}

std::int64_t TLocalDb::ReadNumber(const char* sql, const TSqlParams& params)
{
    std::int64_t value = 0;
    bool first = true;
    Read(sql, params, [&](const TStoreRow& r) {
        if (first)
            value = r.Int64(0);
        first = false;
    });
    return value;
}

// The outermost level is a plain transaction, not a savepoint: the engine then keeps no copy
// of the pages it changes (rolling the whole transaction back drops its changed pages). Only a
// nested level, and a statement with triggers, needs those copies.
TStoreTransaction::TStoreTransaction(TLocalDb& db)
    : db_(db), outermost_(db.IsOpen() && sqlite3_get_autocommit(db.Handle()) != 0)
{
    db_.Write(outermost_ ? "begin" : "savepoint store", {});
}

TStoreTransaction::~TStoreTransaction()
{
    if (done_ || !db_.IsOpen())
        return;
    if (outermost_) {
        LocalDbRun(db_.Handle(), "rollback");
        return;
    }
    LocalDbRun(db_.Handle(), "rollback to store");
    LocalDbRun(db_.Handle(), "release store");
}

void TStoreTransaction::Commit()
{
    db_.Write(outermost_ ? "commit" : "release store", {});
    done_ = true;
}

void SetLocalDb(TLocalDb* db)
{
    g_localDb.store(db);
}

TLocalDb& LocalDb()
{
    TLocalDb* db = g_localDb.load();
    if (!db || !db->IsOpen())
        throw TStoreError(SQLITE_MISUSE, QStringLiteral("the local database is not open"));
    return *db;
}

bool StoreRefusesWrites()
{
    std::lock_guard lock(g_StoreLock);
    const TLocalDb* db = g_localDb.load();
    return db && db->IsOpen() && db->LastRefusal().code != 0;
}

bool CreateLocalDbFile(const QString& path)
{
    TLocalDb db;
    return db.Open(path) == TLocalDb::OpenResult::Created;
}
