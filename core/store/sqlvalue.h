#pragma once
#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstdint>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// A value bound to a parameter of a statement. Values never become part of SQL text.
using TSqlValue = std::variant<std::nullptr_t, std::int64_t, QString>;
using TSqlParams = std::vector<TSqlValue>;

// Binds `params` to the statement's parameters 1..n; returns SQLite's result code.
int BindSqlParams(sqlite3_stmt* statement, const TSqlParams& params);

// Prepared statements of one connection, kept by their SQL text so a statement that is
// run again is not compiled again. Not thread-safe: its owner serialises the calls.
class TStatementCache {
public:
    TStatementCache() = default;
    ~TStatementCache();
    TStatementCache(const TStatementCache&) = delete;
    TStatementCache& operator=(const TStatementCache&) = delete;

    // The reset statement for `sql` with `params` bound, or nullptr with SQLite's code in
    // `rc` (a prepare or bind failure).
    sqlite3_stmt* Prepare(sqlite3* db, const QByteArray& sql, const TSqlParams& params, int& rc);
    // Finalizes every statement; needed before the connection can close.
    void Clear();

private:
    QHash<QByteArray, sqlite3_stmt*> statements_;
};

// Resets a statement taken from a cache when the scope ends, so no read stays open.
class TStatementReset {
public:
    explicit TStatementReset(sqlite3_stmt* statement) : statement_(statement) {}
    ~TStatementReset();
    TStatementReset(const TStatementReset&) = delete;
    TStatementReset& operator=(const TStatementReset&) = delete;

private:
    sqlite3_stmt* statement_;
};
