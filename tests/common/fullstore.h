#pragma once
// A local store that runs out of room, as on a full disk: SQLite's page limit makes every write
// that needs a new page fail with SQLITE_FULL.
#include "core/store/localdb.h"
#include "core/store/storelock.h"

#include <QByteArray>
#include <QString>

#include <mutex>

namespace testsupport {

// Caps the open store at the pages it has (true) or lifts the cap (false).
inline void SetStoreFull(bool full)
{
    std::lock_guard lock(g_StoreLock);
    const std::int64_t pages = full ? LocalDb().ReadNumber("pragma page_count", {}) : 1'000'000'000;
    LocalDb().Write(("pragma max_page_count=" + QByteArray::number(pages)).constData(), {});
}

// A text that needs pages of its own wherever it is stored.
inline QString PageFillingText()
{
    return QString(40'000, QLatin1Char('x'));
}

}  // namespace testsupport
