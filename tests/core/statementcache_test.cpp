#include "core/store/sqlvalue.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// Statements are cached by their SQL text; callers build that text at run time and free or
// reuse it after the call, so the cache must not keep pointing into the caller's buffer.
TEST(StatementCache, KeyIsNotTheCallersBuffer)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    {
        TStatementCache cache;
        int rc = SQLITE_OK;
        std::string text = "select 1";
        sqlite3_stmt* first = cache.Prepare(db, QByteArray::fromRawData(text.data(), qsizetype(text.size())), {}, rc);
        ASSERT_NE(first, nullptr) << rc;
        sqlite3_reset(first);

        text[7] = '2';  // the caller reuses its buffer for other SQL
        sqlite3_stmt* second = cache.Prepare(db, QByteArray("select 2"), {}, rc);
        ASSERT_NE(second, nullptr) << rc;
        ASSERT_EQ(sqlite3_step(second), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(second, 0), 2);
        sqlite3_reset(second);

        sqlite3_stmt* again = cache.Prepare(db, QByteArray("select 1"), {}, rc);
        EXPECT_EQ(again, first) << "the first text is still found";
        sqlite3_reset(again);
        cache.Clear();
    }
    sqlite3_close(db);
}

}  // namespace
