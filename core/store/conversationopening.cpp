#include "core/store/conversationopening.h"

#include "core/base/log.h"
#include "core/store/conversationstore.h"
#include "core/store/localdb.h"
#include "core/store/messagestore.h"
#include "core/store/storeerror.h"
#include "core/store/storelock.h"
#include "core/store/systemmsgstore.h"

#include <algorithm>
#include <optional>

namespace {

// The unread rows beyond the most a box holds would only be read, planned and dropped again
// before the first of them shows; they stay in the store for "更多消息".
int PageSize(int unread, int firstPage, int mostRows)
{
    return std::min(std::max(unread, firstPage), std::max(firstPage, mostRows));
}

// The conversation's unread rows, counted up to `most`: the page needs no more, and counting
// 100,000 costs the first frame 15 ms.
int UnreadUpTo(const char* table, const QString& conversationId, int most)
{
    const QByteArray sql =
        QByteArray("select count(*) from (select 1 from ") + table + " where fsListID=? and fsStatus=1 limit ?)";
    return int(LocalDb().ReadNumber(sql.constData(), {conversationId, std::int64_t{most}}));
}

template <class Message>
int UnreadIn(const QList<Message>& page)
{
    return int(std::count_if(page.begin(), page.end(), [](const Message& m) { return m.status == 1; }));
}

}  // namespace

namespace {

// `write`: the page's messages are marked read and the row's count cleared, in one transaction;
// otherwise the page is only read.
TConversationOpening OpenConversation(const QString& partnerId, bool group, bool unreadOnly, int firstPage,
                                      int mostRows, std::int64_t unreadAbove, int filesRead, bool write)
{
    // One write to the store for the messages' marks and the row's count.
    std::optional<TStoreTransaction> together;
    if (write)
        together.emplace(LocalDb());
    TConversationOpening opening;
    const char* table = group ? "tbmessagegroupdetail" : "tbmessagedetail";
    const QString conversationId = DbMsgListGetId(partnerId);
    // Pushes wait for the store lock: the rows up to here are those this opening saw.
    const std::int64_t newestRow =
        LocalDb().ReadNumber((QByteArray("select max(rowid) from ") + table).constData(), {});
    const int mostUnread = std::max(firstPage, mostRows) + 1;
    const int unread = unreadOnly ? 0 : UnreadUpTo(table, conversationId, mostUnread);
    const PageRows rows = unreadOnly ? PageRows::Unread : PageRows::Newest;
    const int size = unreadOnly ? 0 : PageSize(unread, firstPage, mostRows);
    const std::int64_t above = unreadOnly ? unreadAbove : 0;
    int unreadShown = 0;
    if (group) {
        opening.groupPage = DbGroupMsgOpeningPage(partnerId, size, rows, above, write, filesRead)
                                .value_or(QList<tagEnumGroupChatParam>());
        unreadShown = UnreadIn(opening.groupPage);
    } else {
        opening.personPage =
            DbMsgOpeningPage(partnerId, size, rows, above, write, filesRead).value_or(QList<tagEnumChatParam>());
        unreadShown = UnreadIn(opening.personPage);
    }
    if (!write)
        return opening;
    if (unread > unreadShown)
        opening.olderUnread = {group, conversationId, newestRow};
    opening.cleared = DbMsgListClearCount(partnerId);
    together->Commit();
    return opening;
}

}  // namespace

TConversationOpening DbOpenConversation(const QString& partnerId, bool group, bool unreadOnly, int firstPage,
                                        int mostRows, std::int64_t unreadAbove, int filesRead)
{
    std::lock_guard lock(g_StoreLock);
    try {
        return OpenConversation(partnerId, group, unreadOnly, firstPage, mostRows, unreadAbove, filesRead, true);
    } catch (const TStoreError& e) {
        if (!StoreRefusesWrites())
            throw;
        WriteLog(QStringLiteral("conversation %1: opened without marking it read: %2")
                     .arg(partnerId, QString::fromUtf8(e.what())));
    }
    // The store takes no writes: the box shows what it holds all the same, and the marks and
    // the row's count wait for an opening that can write them.
    return OpenConversation(partnerId, group, unreadOnly, firstPage, mostRows, unreadAbove, filesRead, false);
}

int DbMarkOlderRead(const TOlderUnread& rows, int most)
{
    if (rows.conversationId.isEmpty())
        return 0;
    return DbMsgMarkOlderRead(rows.group, rows.conversationId, rows.upTo, most);
}

QList<tagSystemMsgParam> DbOpenNotices(bool system, bool boxOpen, const QString& systemPartnerId, NoticeMarks marks)
{
    std::lock_guard lock(g_StoreLock);
    QList<tagSystemMsgParam> found = DbSystemMsgList(system ? NoticeClass::System : NoticeClass::Company,
                                                     boxOpen ? NoticeRows::New : NoticeRows::NewAndListed, marks);
    if (!system)
        return found;
    const bool markRead = marks == NoticeMarks::List;
    const auto chats = DbMsgOpeningPage(systemPartnerId, 0, boxOpen ? PageRows::Unread : PageRows::All, 0, markRead, 0);
    for (const tagEnumChatParam& m : chats.value_or(QList<tagEnumChatParam>()))
        found.append({systemPartnerId, -1, m.chatdate, boxOpen ? 1 : 0, 1, m.chatid, m.remark, {}});
    if (markRead)
        DbMsgListClearCount(systemPartnerId);
    return found;
}

TConversationListChanges DbReadListChanges(const QString& systemPartnerId, bool withCompany, const QString& partnerId,
                                           std::int64_t since)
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
