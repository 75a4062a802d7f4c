/*
 * Matches an echoed group message to a stored copy by equal text and nearest time, and updates the
 * copy and its conversation row in one transaction. Only after that, with the store lock released,
 * is the pending send completed.
 */
#include "message/pushes/ownecho.h"

#include "core/store/conversationstore.h"
#include "core/store/localdb.h"
#include "core/store/messagestore.h"
#include "core/store/owncopies.h"
#include "core/store/storelock.h"
#include "message/conn/pendingtcpmsgs.h"
#include "message/pushes/lastline.h"

#include <cstdlib>
#include <limits>

bool SettleOwnGroupCopy(const QString& groupId, const QString& chatId, const tagEnumGroupChatParam& row)
{
    QString settled;
    {
        std::lock_guard lock(g_StoreLock);
        TStoreTransaction together(LocalDb());
        std::int64_t nearest = std::numeric_limits<std::int64_t>::max();
        for (const TOwnCopy& copy : DbOwnCopies(groupId, true)) {
            const std::int64_t gap = std::abs(copy.date - row.chatdate);
            // The strict comparison keeps the first copy on a tie: of gaps 3000, 1000 and 1000,
            // all within the limit, the second copy wins.
            if (copy.remark == row.remark && gap <= kTcpMsgExpiryMs && gap < nearest) {
                settled = copy.chatId;
                nearest = gap;
            }
        }
        if (settled.isEmpty() || DbGroupMsgSetSent(settled, chatId, row.chatdate, 0) == 0)
            return false;
        DbMsgListSetLast(groupId, row.chatdate, ConversationLastLine(row.remark, row.attachfiles), 0, -1, -1);
        together.Commit();
    }
    // The record is filled in before it is posted, so its status travels with the service's id and
    // time.
    if (const TcpSendMsgRecord waiting = TakePendingTcpMsgOfCopy(settled)) {
        waiting->chatId = chatId;
        waiting->chatDate = row.chatdate;
        waiting->status = 0;
        PostTcpMsgStatus(waiting);
    }
    return true;
}
