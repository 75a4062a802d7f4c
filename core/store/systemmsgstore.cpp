#include "core/store/systemmsgstore.h"

#include "core/base/globals.h"
#include "core/base/timeutil.h"
#include "core/data/userinfo.h"
#include "core/seams/clock.h"
#include "core/store/guidkey.h"
#include "core/store/localdb.h"
#include "core/store/storelock.h"

int DbSystemMsgSave(int type, const QString& firstId, int status, std::int64_t time, const QString& secondId)
{
    if (time <= 0)
        time = DateTimeToUnixMs(Clock().Now()) - g_ServerTimeOffsetMs.load();
    const QString localUser = g_UserInfo.UserId();
    std::lock_guard lock(g_StoreLock);
    TLocalDb& db = LocalDb();
    const int updated = db.Write("update tbsystemmsg set fsStatus=?,fsTime=?,fsId2=? where fsUserid=? and fsType=?"
                                 " and fsLocalUserid=?",
                                 {status, time, secondId, firstId, type, localUser});
    if (updated > 0)
        return updated;
    return db.Write("insert into tbsystemmsg(fsID,fsLocalUserid,fsType,fsUserid,fsTime,fsStatus,fsId2)"
                    "values(?,?,?,?,?,?,?)",
                    {NewGuidKey(), localUser, type, firstId, time, status, secondId});
}

void DbSystemMsgExpire()
{
    std::lock_guard lock(g_StoreLock);
    // Most calls find nothing to expire: the read spares them a write transaction.
    if (LocalDb().ReadNumber("select exists(select 1 from tbsystemmsg where fsStatus=0)", {}) == 0)
        return;
    LocalDb().Write("update tbsystemmsg set fsStatus=-1 where fsStatus=0", {});
}

QList<tagSystemMsgParam> DbSystemMsgList(NoticeClass noticeClass, NoticeRows rows, NoticeMarks marks)
{
    const QString localUser = g_UserInfo.UserId();
    const int newStatus = static_cast<int>(noticeClass);
    QList<tagSystemMsgParam> notices;
    std::lock_guard lock(g_StoreLock);
    DbSystemMsgExpire();
    TLocalDb& db = LocalDb();
    TStoreTransaction transaction(db);
    const auto read = [&](const TStoreRow& row) {
        tagSystemMsgParam notice;
        notice.userid = row.Text(0);
        notice.id2 = row.Trimmed(1);
        notice.msgtype = row.Int(2);
        notice.time = row.Int64(3);
        notice.status = row.Int(4);
        notices.append(notice);
    };
    if (rows == NoticeRows::NewAndListed) {
        db.Read("select fsUserid,fsId2,fsType,fsTime,fsStatus from tbsystemmsg where fsLocalUserid=?"
                " and (fsStatus=? or fsStatus=?) order by fsTime desc",
                {localUser, -newStatus, newStatus}, read);
    } else {
        db.Read("select fsUserid,fsId2,fsType,fsTime,fsStatus from tbsystemmsg where fsLocalUserid=?"
                " and fsStatus=? order by fsTime desc",
                {localUser, newStatus}, read);
    }
    if (marks == NoticeMarks::List && !notices.isEmpty()) {
        db.Write("update tbsystemmsg set fsStatus=? where fsStatus=? and fsLocalUserid=?",
                 {-newStatus, newStatus, localUser});
    }
    transaction.Commit();
    return notices;
}

int DbSystemMsgCount(int status)
{
    std::lock_guard lock(g_StoreLock);
    // Expiring turns 0 into -1 and so changes only those two counts; the list reloads on every
    // push and counts the new notices, which would pay for the expiry's read each time.
    if (status == 0 || status == -1)
        DbSystemMsgExpire();
    return static_cast<int>(
        LocalDb().ReadNumber("select count(*) as NumberOfOrders from tbsystemmsg where fsLocalUserid=? and fsStatus=?",
                             {g_UserInfo.UserId(), status}));
}

int DbSystemMsgDelete(const QString& firstId, int type)
{
    std::lock_guard lock(g_StoreLock);
    return LocalDb().Write("delete from tbsystemmsg where fsUserid=? and fsType=? and fsLocalUserid=?",
                           {firstId, type, g_UserInfo.UserId()});
}
