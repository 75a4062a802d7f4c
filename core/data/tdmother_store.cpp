/*
 * Opens the local database, publishes it through SetLocalDb and adds two later columns, with each
 * step on the database taken under g_StoreLock.
 */
#include "core/data/tdmother_store.h"

#include "core/base/log.h"
#include "core/store/storelock.h"
#include "core/text/filefailuretext.h"
#include "core/text/infobox.h"

namespace {
constexpr int kStringLocalDbMissing = 694;
}

TdmOtherStore::TdmOtherStore(QString dataFolder) : dataFolder_(std::move(dataFolder))
{}

TdmOtherStore::~TdmOtherStore()
{
    std::lock_guard lock(g_StoreLock);
    SetLocalDb(nullptr);
    db_.Close();
}

bool TdmOtherStore::OpenLocalDb()
{
    {
        std::lock_guard lock(g_StoreLock);
        // The pointer is withdrawn before Open changes db_, and set again only on success.
        SetLocalDb(nullptr);
        lastResult_ = db_.Open(dataFolder_ + QStringLiteral("tsvwinpc.db"));
        if (db_.IsOpen())
            SetLocalDb(&db_);
    }
    // The lock is released by now, so the message box doesn't hold it while it waits.
    if (!db_.IsOpen()) {
        WriteLog(QStringLiteral("OpenLocalDb: the local database is missing or damaged; going on without it"));
        ShowInfoBox(nullptr, QString(), FileFailureText(dataFolder_, kStringLocalDbMissing), 0);
    }
    // Both upgrades run even after a failed open, and their results don't affect the return value.
    AddComidColumn();
    AddId2Column();
    return db_.IsOpen();
}

int TdmOtherStore::AddComidColumn()
{
    std::lock_guard lock(g_StoreLock);
    return db_.AddColumn("tbmessagelist", "fsComid", "char(40)");
}

int TdmOtherStore::AddId2Column()
{
    std::lock_guard lock(g_StoreLock);
    return db_.AddColumn("tbsystemmsg", "fsId2", "char(40)");
}
