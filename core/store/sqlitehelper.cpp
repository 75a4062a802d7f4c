#include "core/store/sqlitehelper.h"

#include "core/base/log.h"
#include "core/base/privatefile.h"

#include <QFile>

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// What a copy to or from a file keeps of the file's pages at most: 256 KiB.
constexpr char kBackupCacheSize[] = "pragma cache_size=-256;";

bool LogOn()
{
    return g_PrintLog.load() != 0;
}

int SqliteExecLogRow(void*, int columns, char** values, char** names)
{
    QString line;
    for (int i = 0; i < columns; ++i) {
        line += QString::fromUtf8(names[i]) + QStringLiteral(" = ")
            + (values[i] ? QString::fromUtf8(values[i]) : QStringLiteral("NULL")) + QStringLiteral(", ");
    }
    WriteLog(line);
    return 0;
}

void LogStatementRow(sqlite3_stmt* statement)
{
    QString line;
    const int columns = sqlite3_column_count(statement);
    for (int i = 0; i < columns; ++i) {
        const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
        line += QString::fromUtf8(sqlite3_column_name(statement, i)) + QStringLiteral(" = ")
            + (value ? QString::fromUtf8(value) : QStringLiteral("NULL")) + QStringLiteral(", ");
    }
    WriteLog(line);
}

}  // namespace

TSQLiteHelper::~TSQLiteHelper()
{
    Close();
}

int TSQLiteHelper::Open(const QString& path)
{
    return OpenWith(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

int TSQLiteHelper::OpenReadOnly(const QString& path)
{
    return OpenWith(path, SQLITE_OPEN_READONLY);
}

int TSQLiteHelper::OpenWith(const QString& path, int flags)
{
    std::lock_guard lock(mutex_);
    if (!notOpen_)
        Close();
    if (path != QLatin1String(":memory:"))
        EnsurePrivateFile(path);  // SQLite would create it, and its journals, by the umask
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        WriteLog(QStringLiteral("can't open database: %1").arg(QString::fromUtf8(sqlite3_errmsg(db))));
        sqlite3_close(db);
        return -1;
    }
    database_ = db;
    notOpen_ = false;
    return 0;
}

int TSQLiteHelper::Close()
{
    std::lock_guard lock(mutex_);
    if (notOpen_)
        return 0;
    statements_.Clear();
    if (sqlite3_close(database_) != SQLITE_OK) {
        WriteLog(QStringLiteral("can't close database: %1").arg(QString::fromUtf8(sqlite3_errmsg(database_))));
        return -1;
    }
    database_ = nullptr;
    notOpen_ = true;
    return 0;
}

void TSQLiteHelper::SetRowChangeHook(RowChangeHook changed)
{
    std::lock_guard lock(mutex_);
    rowChanged_ = std::move(changed);
    if (!database_)
        return;
    if (!rowChanged_) {
        sqlite3_update_hook(database_, nullptr, nullptr);
        sqlite3_rollback_hook(database_, nullptr, nullptr);
        return;
    }
    sqlite3_update_hook(
        database_,
        [](void* self, int, const char*, const char* table, sqlite3_int64 rowid) {
            static_cast<TSQLiteHelper*>(self)->rowChanged_(table, rowid);
        },
        this);
    sqlite3_rollback_hook(
        database_, [](void* self) { static_cast<TSQLiteHelper*>(self)->rowChanged_(nullptr, 0); }, this);
}

int TSQLiteHelper::CreateTable(const QString& definition)
{
    if (Exec(QStringLiteral("create table ") + definition + QStringLiteral(";")) != SQLITE_OK) {
        WriteLog(QStringLiteral("create table failed. %1").arg(LastError()));
        return -1;
    }
    WriteLog(QStringLiteral("create table successed."));
    return 0;
}

int TSQLiteHelper::Insert(const QString& sql, const TSqlParams& params)
{
    std::lock_guard lock(mutex_);
    const bool ownTransaction = database_ && sqlite3_get_autocommit(database_);
    if (ownTransaction)
        ExecLocked(QStringLiteral("begin transaction;"), nullptr);
    if (ExecLocked(sql, &params) != SQLITE_OK) {
        const QString error = lastError_;
        if (ownTransaction)
            ExecLocked(QStringLiteral("rollback transaction;"), nullptr);
        WriteLog(QStringLiteral("insert operate failed. %1").arg(error));
        lastError_ = error;
        return -1;
    }
    if (ownTransaction && ExecLocked(QStringLiteral("commit transaction;"), nullptr) != SQLITE_OK) {
        WriteLog(QStringLiteral("insert operate failed. %1").arg(lastError_));
        ExecLocked(QStringLiteral("rollback transaction;"), nullptr);
        return -1;
    }
    WriteLog(QStringLiteral("insert operate successed."));
    return 0;
}

int TSQLiteHelper::Delete(const QString& sql, const TSqlParams& params)
{
    if (Exec(sql, params) != SQLITE_OK) {
        WriteLog(QStringLiteral("delete operate failed. %1").arg(LastError()));
        return -1;
    }
    WriteLog(QStringLiteral("delete operate successed."));
    return 0;
}

int TSQLiteHelper::Update(const QString& sql, const TSqlParams& params)
{
    if (Exec(sql, params) != SQLITE_OK) {
        WriteLog(QStringLiteral("update operate failed. %1").arg(LastError()));
        return -1;
    }
    WriteLog(QStringLiteral("update operate successed."));
    return 0;
}

int TSQLiteHelper::Exec(const QString& sql)
{
    std::lock_guard lock(mutex_);
    return ExecLocked(sql, nullptr);
}

int TSQLiteHelper::Exec(const QString& sql, const TSqlParams& params)
{
    std::lock_guard lock(mutex_);
    return ExecLocked(sql, &params);
}

int TSQLiteHelper::ExecLocked(const QString& sql, const TSqlParams* params)
{
    if (notOpen_) {
        lastError_ = QStringLiteral("database is not open");
        WriteLog(QStringLiteral("operate failed: %1").arg(lastError_));
        return SQLITE_MISUSE;
    }
    int rc = SQLITE_OK;
    if (!params) {
        char* error = nullptr;
        rc = sqlite3_exec(database_, sql.toUtf8().constData(), LogOn() ? SqliteExecLogRow : nullptr, nullptr, &error);
        if (rc != SQLITE_OK)
            lastError_ = error ? QString::fromUtf8(error) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_free(error);
    } else {
        sqlite3_stmt* statement = statements_.Prepare(database_, sql.toUtf8(), *params, rc);
        if (statement) {
            TStatementReset reset(statement);
            while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
                if (LogOn())
                    LogStatementRow(statement);
            }
            if (rc == SQLITE_DONE)
                rc = SQLITE_OK;
        }
        if (rc != SQLITE_OK)
            lastError_ = QString::fromUtf8(sqlite3_errmsg(database_));
    }
    if (rc != SQLITE_OK)
        WriteLog(QStringLiteral("operate failed: %1").arg(lastError_));
    return rc;
}

int TSQLiteHelper::GetTable(const QString& sql, TSqlTable& table, const TSqlParams& params)
{
    std::lock_guard lock(mutex_);
    table = TSqlTable{};
    int rc = SQLITE_MISUSE;
    sqlite3_stmt* statement = notOpen_ ? nullptr : statements_.Prepare(database_, sql.toUtf8(), params, rc);
    if (statement) {
        TStatementReset reset(statement);
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            if (table.rows == 0) {
                table.columns = sqlite3_column_count(statement);
                for (int j = 0; j < table.columns; ++j)
                    table.names.append(QByteArray(sqlite3_column_name(statement, j)));
            }
            for (int j = 0; j < table.columns; ++j) {
                const auto* value =
                    static_cast<const char*>(static_cast<const void*>(sqlite3_column_text(statement, j)));
                if (value)
                    table.cells.emplace_back(QByteArray(value, sqlite3_column_bytes(statement, j)));
                else
                    table.cells.emplace_back(std::nullopt);
            }
            ++table.rows;
        }
        if (rc == SQLITE_DONE)
            rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK) {
        lastError_ = notOpen_ ? QStringLiteral("database is not open") : QString::fromUtf8(sqlite3_errmsg(database_));
        WriteLog(QStringLiteral("sqlite3_get_table operate failed. %1").arg(lastError_));
        table = TSqlTable{};
        return rc;
    }
    if (LogOn()) {
        WriteLog(QStringLiteral("row:%1 column=%2 \n").arg(table.rows).arg(table.columns));
        for (int i = 0; i < table.rows; ++i) {
            for (int j = 0; j < table.columns; ++j) {
                const auto& cell = table.Cell(i, j);
                WriteLog(QStringLiteral("azResult[%1][%2] = %3\n")
                             .arg(i)
                             .arg(j)
                             .arg(cell ? QString::fromUtf8(*cell) : QStringLiteral("(null)")));
            }
        }
    }
    return SQLITE_OK;
}

int TSQLiteHelper::LoadFromFile(const QString& path)
{
    // Opened read-write but never created: a journal left behind by a killed writer is rolled
    // back by SQLite on the first read, which a read-only connection refuses to do.
    return Backup(path, false);
}

int TSQLiteHelper::SaveToFile(const QString& path)
{
    // The copy replaces the file only once it is complete, so a kill or a full disk during a
    // save leaves the last saved file as it was.
    const QString temp = path + QStringLiteral(".saving");
    const auto removeTemp = [&temp] {
        QFile::remove(temp);
        QFile::remove(temp + QStringLiteral("-journal"));
    };
    removeTemp();
    int rc = Backup(temp, true);
    if (rc == SQLITE_OK && std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0) {
        WriteLog(QStringLiteral("cannot replace %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
        rc = SQLITE_IOERR;
    }
    if (rc != SQLITE_OK)
        removeTemp();
    return rc;
}

int TSQLiteHelper::Backup(const QString& path, bool toFile)
{
    std::lock_guard lock(mutex_);
    if (notOpen_)
        return SQLITE_MISUSE;
    if (toFile)
        EnsurePrivateFile(path);
    const int flags = toFile ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READWRITE;
    sqlite3* file = nullptr;
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &file, flags, nullptr);
    if (rc == SQLITE_OK) {
        // The copy passes each page through the file's cache once. At SQLite's default of 2 MB
        // the cache filled at every save and load of a larger database (the card cache's, at
        // each log-in and log-off) and the heap kept what it freed: the process grew by that
        // much at the first log-off. An error here is the backup's to report.
        sqlite3_exec(file, kBackupCacheSize, nullptr, nullptr, nullptr);
        sqlite3* source = toFile ? database_ : file;
        sqlite3* target = toFile ? file : database_;
        if (!toFile)
            statements_.Clear();  // the schema is about to change under them
        sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main");
        if (backup) {
            sqlite3_backup_step(backup, -1);
            rc = sqlite3_backup_finish(backup);
        } else {
            rc = sqlite3_errcode(target);
        }
    }
    if (rc != SQLITE_OK)
        WriteLog(QStringLiteral("%1 %2: %3")
                     .arg(toFile ? QStringLiteral("cannot save to") : QStringLiteral("cannot load"), path,
                          QString::fromUtf8(sqlite3_errstr(rc))));
    sqlite3_close(file);
    return rc;
}

QString TSQLiteHelper::LastError() const
{
    std::lock_guard lock(mutex_);
    return lastError_;
}
