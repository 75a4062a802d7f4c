#include "core/store/conversationstore.h"

#include "core/data/userinfo.h"
#include "core/store/guidkey.h"
#include "core/store/localdb.h"
#include "core/store/storelock.h"
#include "core/text/outsidetext.h"
#include "core/text/resultcodes.h"

QString ContainsPattern(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size() + 2);
    escaped += QLatin1Char('%');
    for (QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_')
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    escaped += QLatin1Char('%');
    return escaped;
}

namespace {
const char* const kListFields =
    "fsSenduserid,fsSendertype,fsSenderid,fsName,fsCount,fsLastchat,fsLasttime,fsRemark,fsStatus,fsComid";

tagEnumChatPersonParam ListRow(const TStoreRow& row)
{
    tagEnumChatPersonParam item;
    item.senduserid = row.Text(0);
    item.sendertype = row.Int(1);
    item.senderid = row.Text(2);
    item.name = row.Text(3);
    item.count = row.Int(4);
    item.lastchat = row.Text(5);
    item.lasttime = row.Int64(6);
    item.remark = row.Text(7);
    item.status = row.Int(8);
    item.comid = row.Trimmed(9);
    // A department conversation that the program named after the department's scope keeps the
    // scope in its remark, so its name follows the language in force.
    if (item.sendertype == kDepartmentConversation)
        if (const QString scope = DeptScopeText(item.remark.toInt()); !scope.isEmpty())
            item.name = scope;
    return item;
}

QList<tagEnumChatPersonParam> ReadList(const QByteArray& where, const TSqlParams& params)
{
    QList<tagEnumChatPersonParam> items;
    std::lock_guard lock(g_StoreLock);
    LocalDb().Read(("select " + QByteArray(kListFields) + " from tbmessagelist " + where).constData(), params,
                   [&](const TStoreRow& row) { items.append(ListRow(row)); });
    return items;
}
}  // namespace

QList<tagEnumChatPersonParam> DbMsgListFind(const QString& pattern)
{
    return ReadList("where fsSenduserid like ? escape '\\' and fsUserid=? order by fsLasttime asc",
                    {ContainsPattern(pattern), g_UserInfo.UserId()});
}

QList<tagEnumChatPersonParam> DbMsgListNewest(std::optional<TConversationListMark>& after, int most)
{
    QList<tagEnumChatPersonParam> items;
    items.reserve(most);
    std::lock_guard lock(g_StoreLock);
    // The time and row id go on from the last row read, through the account's index by time,
    // so a page costs its rows whichever page it is.
    const QByteArray from = after ? " and (fsLasttime,rowid)<(?3,?4)" : "";
    LocalDb().Read(("select " + QByteArray(kListFields) + ",rowid from tbmessagelist where fsUserid=?1"
                    + " and fsSenduserid like '%'" + from + " order by fsLasttime desc,rowid desc limit ?2")
                       .constData(),
                   after ? TSqlParams{g_UserInfo.UserId(), std::int64_t(most), after->lasttime, after->rowId}
                         : TSqlParams{g_UserInfo.UserId(), std::int64_t(most)},
                   [&](const TStoreRow& row) {
                       items.append(ListRow(row));
                       after = TConversationListMark{row.Int64(6), row.Int64(10)};
                   });
    return items;
}

std::optional<tagEnumChatPersonParam> DbMsgListRow(const QString& partnerId)
{
    const QList<tagEnumChatPersonParam> found =
        ReadList("where fsSenduserid=? and fsUserid=? limit 1", {partnerId, g_UserInfo.UserId()});
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

QList<tagEnumChatPersonParam> DbMsgListFindSince(const QString& partnerId, std::int64_t since)
{
    // Two selects, so that each finds its rows through its own index. The unary plus keeps
    // the second off the account's index, which the planner would otherwise walk for the
    // order of the times, reading every conversation of the account. The second gives the
    // partner's row only when the first does not (a time before `since`, or none), so no
    // row comes twice and the first's rows, already in order, need no sorting to remove
    // duplicates.
    return ReadList("where fsUserid=?1 and fsLasttime>=?3 union all select " + QByteArray(kListFields)
                        + " from tbmessagelist where fsSenduserid=?2 and +fsUserid=?1 and (fsLasttime>=?3) is not 1"
                          " order by fsLasttime asc",
                    {g_UserInfo.UserId(), partnerId, since});
}

QString DbMsgListGetId(const QString& partnerId)
{
    QString id;
    std::lock_guard lock(g_StoreLock);
    LocalDb().Read("select fsID from tbmessagelist where fsSenduserid=? and fsUserid=? limit 1",
                   {partnerId, g_UserInfo.UserId()}, [&](const TStoreRow& row) { id = row.Text(0); });
    return id;
}

int DbMsgListGetLastChatsn(const QString& partnerId)
{
    std::lock_guard lock(g_StoreLock);
    return static_cast<int>(
        LocalDb().ReadNumber("select fsLastChatsn from tbmessagelist where fsSenduserid=? and fsUserid=? limit 1",
                             {partnerId, g_UserInfo.UserId()}));
}

bool IsConversationName(const QString& name, const QString& peerId, const QString& cardId)
{
    const QString trimmed = name.trimmed();
    return !trimmed.isEmpty() && trimmed != peerId.trimmed() && (cardId.isEmpty() || trimmed != cardId.trimmed());
}

int DbMsgListUpdate(const tagEnumChatPersonParam& item, int withCompany)
{
    std::lock_guard lock(g_StoreLock);
    // A name or card id that says nothing (empty, or only the peer's id) never replaces a kept
    // one: answers and pushes without card data carry the id in their place.
    const bool card = !item.senderid.trimmed().isEmpty() && item.senderid.trimmed() != item.senduserid.trimmed();
    const bool name = IsConversationName(item.name, item.senduserid, item.senderid);
    const QString localUser = g_UserInfo.UserId();
    if (withCompany != 0) {
        return LocalDb().Write("update tbmessagelist set fsSenderid=case when ?1 then ?2 else fsSenderid end,"
                               "fsName=case when ?3 and ?4<>ifnull(fsSenderid,'') then ?4 else fsName end,"
                               "fsRemark=?5,fsLastchat=?6,fsLasttime=?7,fsCount=?8,fsComid=?9,fsSendertype=?10"
                               " where(fsSenduserid=?11 and fsUserid=?12)",
                               {std::int64_t(card), item.senderid, std::int64_t(name), StoredName(item.name),
                                item.remark, item.lastchat, item.lasttime, item.count, item.comid, item.sendertype,
                                item.senduserid, localUser});
    }
    return LocalDb().Write("update tbmessagelist set fsSenderid=case when ?1 then ?2 else fsSenderid end,"
                           "fsName=case when ?3 and ?4<>ifnull(fsSenderid,'') then ?4 else fsName end,"
                           "fsRemark=?5,fsLastchat=?6,fsLasttime=?7,fsCount=?8 where(fsSenduserid=?9 and fsUserid=?10)",
                           {std::int64_t(card), item.senderid, std::int64_t(name), StoredName(item.name), item.remark,
                            item.lastchat, item.lasttime, item.count, item.senduserid, localUser});
}

int DbMsgListSave(const tagEnumChatPersonParam& item, int withCompany)
{
    std::lock_guard lock(g_StoreLock);
    const int updated = DbMsgListUpdate(item, withCompany);
    if (updated > 0)
        return updated;
    const QString localUser = g_UserInfo.UserId();
    if (withCompany != 0) {
        return LocalDb().Write("insert into tbmessagelist(fsID,fsUserid,fsSenduserid,fsSendertype,fsSenderid,fsCount,"
                               "fsLastchat,fsLasttime,fsRemark,fsName,fsComid)values(?,?,?,?,?,?,?,?,?,?,?)",
                               {NewGuidKey(), localUser, item.senduserid, item.sendertype, item.senderid, item.count,
                                item.lastchat, item.lasttime, item.remark, StoredName(item.name), item.comid});
    }
    return LocalDb().Write("insert into tbmessagelist(fsID,fsUserid,fsSenduserid,fsSendertype,fsSenderid,fsCount,"
                           "fsLastchat,fsLasttime,fsRemark,fsName)values(?,?,?,?,?,?,?,?,?,?)",
                           {NewGuidKey(), localUser, item.senduserid, item.sendertype, item.senderid, item.count,
                            item.lastchat, item.lasttime, item.remark, StoredName(item.name)});
}

int DbMsgListSetName(const QString& partnerId, const QString& name, const QString& cardId)
{
    if (!IsConversationName(name, partnerId, cardId))
        return 0;
    const bool card = !cardId.trimmed().isEmpty() && cardId != partnerId;
    std::lock_guard lock(g_StoreLock);
    return LocalDb().Write("update tbmessagelist set fsName=?1,fsSenderid=case when ?2 and"
                           " (ifnull(fsSenderid,'')='' or fsSenderid=fsSenduserid) then ?3 else fsSenderid end"
                           " where fsSenduserid=?4 and fsUserid=?5",
                           {StoredName(name.trimmed()), std::int64_t(card), cardId, partnerId, g_UserInfo.UserId()});
}

int DbMsgListSetLast(const QString& partnerId, std::int64_t time, const QString& preview, int count, int sequence,
                     int status)
{
    std::lock_guard lock(g_StoreLock);
    // A negative value leaves its column as it is. The row is the one DbMsgListGetId finds,
    // looked up inside the statement.
    return LocalDb().Write("update tbmessagelist set fsCount=?1,fsLastchat=?2,fsLasttime=?3,"
                           "fsLastChatsn=case when ?4>=0 then ?4 else fsLastChatsn end,"
                           "fsStatus=case when ?5>=0 then ?5 else fsStatus end where fsID="
                           "(select fsID from tbmessagelist where fsSenduserid=?6 and fsUserid=?7 limit 1)",
                           {count, preview, time, sequence, status, partnerId, g_UserInfo.UserId()});
}

int DbMsgListClearCount(const QString& partnerId)
{
    std::lock_guard lock(g_StoreLock);
    // Most opens find the count already cleared: nothing is written then.
    return LocalDb().Write("update tbmessagelist set fsCount=0 where fsID="
                           "(select fsID from tbmessagelist where fsSenduserid=? and fsUserid=? limit 1)"
                           " and fsCount<>0",
                           {partnerId, g_UserInfo.UserId()});
}

int DbMsgListDelete(const QString& partnerId, int kind)
{
    std::lock_guard lock(g_StoreLock);
    const QString id = DbMsgListGetId(partnerId);
    if (id.isEmpty())
        return 0;
    TStoreTransaction transaction(LocalDb());
    switch (kind) {
    case 0:
    case 10:
    case 11:
    case 12: DbMsgDeleteOfList(id); break;
    case 1:
    case 2:
    case 3:
    case 4: DbGroupMsgDeleteOfList(id); break;
    default: break;
    }
    const int deleted = LocalDb().Write("delete from tbmessagelist where fsID=?", {id});
    transaction.Commit();
    return deleted;
}

int DbMsgDeleteOfList(const QString& conversationId)
{
    std::lock_guard lock(g_StoreLock);
    return LocalDb().Write("delete from tbmessagedetail where fsListID=?", {conversationId});
}

int DbGroupMsgDeleteOfList(const QString& conversationId)
{
    std::lock_guard lock(g_StoreLock);
    return LocalDb().Write("delete from tbmessagegroupdetail where fsListID=?", {conversationId});
}
