#include "core/store/unreadmarks.h"

#include "core/data/userinfo.h"
#include "core/store/localdb.h"
#include "core/store/storelock.h"

int DbUnreadMarkAdd(const tagUnreadMark& mark)
{
    std::lock_guard lock(g_StoreLock);
    LocalDb().Write(kUnreadMarkTable, {});
    // A push delivered again finds its mark kept: nothing is written then.
    return LocalDb().Write("insert or ignore into tbunreadmark(fsLocalUserid,fsKind,fsId) values(?,?,?)",
                           {g_UserInfo.UserId(), static_cast<int>(mark.kind), mark.id});
}

QList<tagUnreadMark> DbUnreadMarks()
{
    QList<tagUnreadMark> marks;
    std::lock_guard lock(g_StoreLock);
    LocalDb().Read("select fsKind,fsId from tbunreadmark where fsLocalUserid=? order by rowid", {g_UserInfo.UserId()},
                   [&marks](const TStoreRow& row) {
                       marks.append({static_cast<UnreadMarkKind>(row.Int(0)), row.Text(1)});
                   });
    return marks;
}

int DbUnreadMarkClear(const tagUnreadMark& mark)
{
    std::lock_guard lock(g_StoreLock);
    return LocalDb().Write("delete from tbunreadmark where fsLocalUserid=? and fsKind=? and fsId=?",
                           {g_UserInfo.UserId(), static_cast<int>(mark.kind), mark.id});
}

bool DbUnreadConversations()
{
    const QString localUser = g_UserInfo.UserId();
    std::lock_guard lock(g_StoreLock);
    // Status 1 and 2 are the new notices of the system and the company rows.
    return LocalDb().ReadNumber("select exists(select 1 from tbmessagelist where fsUserid=?1 and fsCount>0)"
                                " or exists(select 1 from tbsystemmsg where fsLocalUserid=?1 and fsStatus in (1,2))",
                                {localUser})
        != 0;
}
