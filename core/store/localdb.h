#pragma once
#include "core/store/sqlvalue.h"

#include <QString>

#include <cstdint>
#include <functional>

struct sqlite3;
struct sqlite3_stmt;

// One row of a store read; columns by position in the statement's select list.
class TStoreRow {
public:
    explicit TStoreRow(sqlite3_stmt* statement) : statement_(statement) {}
    // An empty value reads as 0.
    int Int(int column) const;
    // Whole numbers (times, sizes); a fraction is cut toward zero; empty reads as 0.
    std::int64_t Int64(int column) const;
    // An empty value reads as the empty text.
    QString Text(int column) const;
    // Text without blanks at either end (the fixed-length columns).
    QString Trimmed(int column) const { return Text(column).trimmed(); }

private:
    sqlite3_stmt* statement_;
};

// Why the store last refused a write: SQLite's result code and the system's error number
// (0 when the engine named none, as for its own page limit).
struct TStoreRefusal {
    int code = 0;
    int systemError = 0;
    // The disk (or the user's quota) has no room: the engine said so, or the system did.
    bool DiskFull() const;
};

// Both name the same refusal (a refusal: `a` is not empty).
bool SameRefusal(const TStoreRefusal& a, const TStoreRefusal& b);

// The local message store file (tsvwinpc.db): accounts, conversations, messages,
// attachments and system notices of every account that uses this computer.
// Every call must hold g_StoreLock; the store functions (Db...) take it.
//
// The store is open in exclusive locking mode: its write-ahead log's index lives in this
// process's memory, never in a shared-memory file. A mapped index faults (SIGBUS) once its file
// cannot be written (made immutable, its file system read-only or out of space), and nothing
// can catch that. The price is that no other process can read the store while it is open: one
// program runs per data folder anyway, and one that starts while another still closes the store
// waits for it.
class TLocalDb {
public:
    enum class OpenResult {
        Opened,   // an existing store
        Created,  // a new file with the six tables
        Damaged,  // not a store file (or not SQLite at all); left exactly as it was
        Failed    // the file could not be opened or created
    };

    TLocalDb() = default;
    ~TLocalDb();
    TLocalDb(const TLocalDb&) = delete;
    TLocalDb& operator=(const TLocalDb&) = delete;

    OpenResult Open(const QString& path);
    void Close();
    bool IsOpen() const { return db_ != nullptr; }
    // The file of the open store; empty when none is open.
    const QString& Path() const { return path_; }

    // Adds a column when the table lacks it: 1 when added, 0 when present or on error.
    int AddColumn(const char* table, const char* column, const char* type);

    // A write: the number of changed rows. Throws TStoreError when the engine refuses, or when a
    // file of the store cannot be written (checked before each transaction: a log written while
    // deleted, or a store file the engine would only find unwritable at a later checkpoint,
    // would lose what was committed).
    int Write(const char* sql, const TSqlParams& params);
    // A read: `row` for every row in the statement's order. Throws TStoreError.
    void Read(const char* sql, const TSqlParams& params, const std::function<void(const TStoreRow&)>& row);
    // The first column of the first row as a number; 0 without a row. Throws TStoreError.
    std::int64_t ReadNumber(const char* sql, const TSqlParams& params);

    sqlite3* Handle() const { return db_; }
    // True when the store lists the conversations whose messages' sequence numbers and
    // times do not rise together (tbmixedorder).
    bool HasOrderMarks() const { return orderMarks_; }
    // Why the last write was refused; code 0 once a write has been committed since.
    TStoreRefusal LastRefusal() const { return refusal_; }
    // Why the store last refused a write, kept after later writes went through: what was
    // refused then may still wait while other writes succeed. Code 0 when it never refused.
    TStoreRefusal LastCause() const { return cause_; }

private:
    sqlite3_stmt* Prepare(const char* sql, const TSqlParams& params);
    // `writing`: a write was refused, which names the store's refusal (LastCause).
    [[noreturn]] void Fail(int rc, bool writing = false);
    // Throws TStoreError when a file of the store cannot be written; a log deleted under the
    // store is first folded into the file and made again.
    void CheckFilesWritable();
    int FilesWriteError(QString& file) const;
    // `logAccessError`: what a write access check of the log's name said.
    bool LogMoved(int logAccessError) const;
    bool Reopen();

    sqlite3* db_ = nullptr;
    QString path_;
    bool orderMarks_ = false;
    TStoreRefusal refusal_;
    TStoreRefusal cause_;
    TStatementCache statements_;
};

// Groups the statements of one store operation into one transaction; rolls back unless
// committed. Nests (a savepoint each inside the outermost). Hold g_StoreLock for its whole life.
class TStoreTransaction {
public:
    explicit TStoreTransaction(TLocalDb& db);
    ~TStoreTransaction();
    TStoreTransaction(const TStoreTransaction&) = delete;
    TStoreTransaction& operator=(const TStoreTransaction&) = delete;
    void Commit();

private:
    TLocalDb& db_;
    bool outermost_;
    bool done_ = false;
};

// The store the Db... functions use; installed by its owner after opening, removed
// (nullptr) before the owner closes it. Not owned.
void SetLocalDb(TLocalDb* db);
// The installed, open store; throws TStoreError when there is none.
TLocalDb& LocalDb();
// True when the installed store refused its last write (none went through since); false too
// when there is no store.
bool StoreRefusesWrites();

// Writes a new, empty store file at `path` (the tables without the two upgrade columns,
// as the program's first copy). True on success. Tdm installs it as the creator of
// tsvwinpc.db.
bool CreateLocalDbFile(const QString& path);
