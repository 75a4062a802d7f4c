#include "core/store/conversationopening.h"

#include "core/store/conversationstore.h"
#include "core/store/localdb.h"
#include "core/store/messagestore.h"
#include "core/store/storelock.h"
#include "core/store/systemmsgstore.h"

#include <algorithm>

namespace {

// The unread rows beyond the most a box holds would only be read, planned and dropped again
// before the first of them shows; they stay in the store, read, for "更多消息".
int PageSize(int unread, int firstPage, int mostRows)
{
    return std::min(std::max(unread, firstPage), std::max(firstPage, mostRows));
}

}  // namespace

TConversationOpening DbOpenConversation(const QString& partnerId, bool group, bool unreadOnly, int firstPage,
                                        int mostRows)
{
    std::lock_guard lock(g_StoreLock);
    // One write to the store for the messages' marks and the row's count.
    TStoreTransaction together(LocalDb());
    TConversationOpening opening;
    const int mode = unreadOnly ? 1 : 0;
    if (group) {
        const int size =
            unreadOnly ? 0 : PageSize(DbGroupMsgUnreadCount(DbMsgListGetId(partnerId)), firstPage, mostRows);
        opening.groupPage = DbGroupMsgPage(partnerId, size, mode, -1).value_or(QList<tagEnumGroupChatParam>());
    } else {
        const int size = unreadOnly ? 0 : PageSize(DbMsgUnreadCount(DbMsgListGetId(partnerId)), firstPage, mostRows);
        opening.personPage = DbMsgPage(partnerId, size, mode, -1).value_or(QList<tagEnumChatParam>());
    }
    opening.cleared = DbMsgListClearCount(partnerId);
    together.Commit();
    return opening;
}

QList<tagSystemMsgParam> DbOpenNotices(bool system, bool boxOpen, const QString& systemPartnerId)
{
    std::lock_guard lock(g_StoreLock);
    QList<tagSystemMsgParam> found = DbSystemMsgList(system ? (boxOpen ? 1 : -1) : (boxOpen ? 2 : -2));
    if (!system)
        return found;
    const auto chats = DbMsgPage(systemPartnerId, 0, boxOpen ? 1 : -1, -1);
    for (const tagEnumChatParam& m : chats.value_or(QList<tagEnumChatParam>()))
        found.append({systemPartnerId, -1, m.chatdate, boxOpen ? 1 : 0, 1, m.chatid, m.remark, {}});
    DbMsgListClearCount(systemPartnerId);
    return found;
}

TConversationListChanges DbReadListChanges(const QString& systemPartnerId, bool withCompany,
                                           const QString& partnerId, std::int64_t since)
{
    std::lock_guard lock(g_StoreLock);
    // Each transaction costs the store file's lock calls: one for all the reads.
    TStoreTransaction together(LocalDb());
    TConversationListChanges changes;
    changes.systemCount = DbSystemMsgCount(1);
    if (const auto chats = DbMsgListRow(systemPartnerId))
        changes.systemCount += chats->count;
    if (withCompany)
        changes.companyCount = DbSystemMsgCount(2);
    if (!partnerId.isEmpty())
        changes.rows = DbMsgListFindSince(partnerId, since);
    together.Commit();
    return changes;
}
