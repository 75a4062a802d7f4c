#pragma once
// SQL on a message store file, its rows printed as the sqlite3 shell prints them: the columns of
// a row joined by "|", rows by lines, blanks trimmed at both ends. The store holds its file
// locked while it is open, so a store this process has open is read through its own
// connection; any other file through the sqlite3 shell.
#include "core/store/localdb.h"
#include "core/store/storeerror.h"
#include "core/store/storelock.h"
#include "tests/common/testsupport.h"

#include <QDir>
#include <QString>
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <mutex>

namespace testsupport {

inline QString StoreShell(const QString& path, const QString& sql)
{
    std::lock_guard lock(g_StoreLock);
    TLocalDb* open = nullptr;
    try {
        open = &LocalDb();
    } catch (const TStoreError&) {
    }
    if (!open || QDir::cleanPath(open->Path()) != QDir::cleanPath(path)) {
        const auto r = Run(QStringLiteral("sqlite3"), {path, sql});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return QString::fromUtf8(r.out).trimmed();
    }
    QString out;
    const QByteArray text = sql.toUtf8();
    const char* next = text.constData();
    while (next && *next) {
        sqlite3_stmt* statement = nullptr;
        const int rc = sqlite3_prepare_v2(open->Handle(), next, -1, &statement, &next);
        EXPECT_EQ(rc, SQLITE_OK) << sqlite3_errmsg(open->Handle());
        if (rc != SQLITE_OK)
            break;
        int step = SQLITE_ROW;
        while (statement && (step = sqlite3_step(statement)) == SQLITE_ROW) {
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                if (column > 0)
                    out += QLatin1Char('|');
                out += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)));
            }
            out += QLatin1Char('\n');
        }
        EXPECT_TRUE(!statement || step == SQLITE_DONE) << sqlite3_errmsg(open->Handle());
        sqlite3_finalize(statement);
    }
    return out.trimmed();
}

}  // namespace testsupport
