#pragma once
#include "core/store/sqlvalue.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

struct sqlite3;

// Result of a table query: column names and rows x columns cells, UTF-8 as SQLite gives
// them, std::nullopt for an SQL NULL. A result without rows has no columns either.
struct TSqlTable {
    int rows = 0;
    int columns = 0;
    QList<QByteArray> names;
    std::vector<std::optional<QByteArray>> cells;

    const std::optional<QByteArray>& Cell(int row, int column) const
    {
        return cells[static_cast<size_t>(row) * static_cast<size_t>(columns) + static_cast<size_t>(column)];
    }
};

// The program's wrapper around one SQLite connection. Every step writes a log line; no
// operation throws. Values reach SQL only as bound parameters (TSqlParams).
// One object may be used from several threads: calls are serialised inside.
class TSQLiteHelper {
public:
    TSQLiteHelper() = default;
    virtual ~TSQLiteHelper();
    TSQLiteHelper(const TSQLiteHelper&) = delete;
    TSQLiteHelper& operator=(const TSQLiteHelper&) = delete;

    // A path or ":memory:"; a missing file is created. 0 ok, -1 failure.
    int Open(const QString& path);
    // An existing file only, never written through this connection. 0 ok, -1 failure.
    int OpenReadOnly(const QString& path);
    // 0 ok or nothing to do, -1 when SQLite refuses.
    int Close();
    bool IsOpen() const { return !notOpen_; }

    // "create table " + definition. 0 ok, -1 failure.
    int CreateTable(const QString& definition);
    // One statement inside its own transaction (unless one is already open). 0 ok, -1 failure;
    // a failure leaves no transaction open.
    int Insert(const QString& sql, const TSqlParams& params = {});
    int Delete(const QString& sql, const TSqlParams& params = {});
    int Update(const QString& sql, const TSqlParams& params = {});

    // One or more statements without values; SQLite's result code.
    int Exec(const QString& sql);
    // One statement with bound values; SQLite's result code.
    int Exec(const QString& sql, const TSqlParams& params);

    // Runs a query into `table`; SQLite's result code.
    int GetTable(const QString& sql, TSqlTable& table, const TSqlParams& params = {});

    // Online backup of the whole "main" database: file -> connection, connection -> file.
    // 0 ok, else SQLite's code.
    int LoadFromFile(const QString& path);
    int SaveToFile(const QString& path);

    // SQLite's text for the last failed statement.
    QString LastError() const;

    // `changed` hears the table and row id of every row an INSERT, UPDATE or DELETE on the
    // open connection changes, on the changing thread while the statement runs (SQLite's
    // update hook): not rows that a DELETE without WHERE takes from a whole table, nor those
    // a backup brings. A rollback, which undoes changes without naming them, is heard as a
    // null table. It must not use this connection. An empty function ends it.
    using RowChangeHook = std::function<void(const char* table, std::int64_t rowid)>;
    void SetRowChangeHook(RowChangeHook changed);

private:
    int OpenWith(const QString& path, int flags);
    int ExecLocked(const QString& sql, const TSqlParams* params);
    int Backup(const QString& path, bool toFile);

    mutable std::recursive_mutex mutex_;
    sqlite3* database_ = nullptr;
    QString lastError_;
    bool notOpen_ = true;
    TStatementCache statements_;
    RowChangeHook rowChanged_;
};
