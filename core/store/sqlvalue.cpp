#include "core/store/sqlvalue.h"

#include <sqlite3.h>

int BindSqlParams(sqlite3_stmt* statement, const TSqlParams& params)
{
    if (static_cast<int>(params.size()) != sqlite3_bind_parameter_count(statement))
        return SQLITE_RANGE;
    int index = 1;
    for (const TSqlValue& value : params) {
        int rc = SQLITE_OK;
        if (const auto* number = std::get_if<std::int64_t>(&value)) {
            rc = sqlite3_bind_int64(statement, index, *number);
        } else if (const auto* text = std::get_if<QString>(&value)) {
            const QByteArray utf8 = text->toUtf8();
            rc = sqlite3_bind_text(statement, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
        } else {
            rc = sqlite3_bind_null(statement, index);
        }
        if (rc != SQLITE_OK)
            return rc;
        ++index;
    }
    return SQLITE_OK;
}

TStatementCache::~TStatementCache()
{
    Clear();
}

sqlite3_stmt* TStatementCache::Prepare(sqlite3* db, const QByteArray& sql, const TSqlParams& params, int& rc)
{
    sqlite3_stmt* statement = statements_.value(sql);
    if (!statement) {
        rc = sqlite3_prepare_v3(db, sql.constData(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                &statement, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(statement);
            return nullptr;
        }
        if (!statement) {  // only blanks or a comment
            rc = SQLITE_MISUSE;
            return nullptr;
        }
        // The caller's text may be raw data it frees or reuses: the key owns a copy.
        statements_.insert(QByteArray(sql.constData(), sql.size()), statement);
    }
    sqlite3_clear_bindings(statement);
    rc = BindSqlParams(statement, params);
    return rc == SQLITE_OK ? statement : nullptr;
}

void TStatementCache::Clear()
{
    for (sqlite3_stmt* statement : std::as_const(statements_))
        sqlite3_finalize(statement);
    statements_.clear();
}

TStatementReset::~TStatementReset()
{
    if (statement_) {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
}
