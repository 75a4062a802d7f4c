#include "core/store/owncopies.h"

#include "core/data/userinfo.h"
#include "core/store/localdb.h"
#include "core/store/messagestore.h"
#include "core/store/storelock.h"

namespace {

const char* DetailTable(bool group)
{
    return group ? "tbmessagegroupdetail" : "tbmessagedetail";
}

}  // namespace

QList<TOwnCopy> DbOwnCopies(const QString& partnerId, bool group)
{
    const QByteArray sql = QByteArray("select fsChatid,fsRemark,fsChatdate,fsStatus from ") + DetailTable(group)
        + " where fsListID=(select fsID from tbmessagelist where fsSenduserid=?1 and fsUserid=?2"
          " limit 1) and fsChatobj=0 and fsStatus in (?3,?4) order by fsChatdate, fsChatsn";
    QList<TOwnCopy> copies;
    std::lock_guard lock(g_StoreLock);
    LocalDb().Read(sql.constData(), {partnerId, g_UserInfo.UserId(), kMsgStatusSending, kMsgStatusFailed},
                   [&](const TStoreRow& row) {
                       copies.append({row.Text(0), row.Text(1), row.Int64(2), row.Int(3)});
                   });
    return copies;
}

QList<TOwnCopyConversation> DbConversationsSending()
{
    QList<TOwnCopyConversation> found;
    std::lock_guard lock(g_StoreLock);
    for (const bool group : {false, true}) {
        const QByteArray sql = QByteArray("select l.fsSenduserid,l.fsSendertype,l.fsName from tbmessagelist l"
                                          " where l.fsUserid=?1 and exists(select 1 from ")
            + DetailTable(group) + " d where d.fsListID=l.fsID and d.fsChatobj=0 and d.fsStatus=?2)";
        LocalDb().Read(sql.constData(), {g_UserInfo.UserId(), kMsgStatusSending}, [&](const TStoreRow& row) {
            found.append({row.Text(0), row.Int(1), row.Text(2), group});
        });
    }
    return found;
}
