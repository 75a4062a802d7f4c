/*
 * Keeps the sent messages that wait for an answer in one vector, in the order they were added,
 * behind one mutex. AddPendingTcpMsg settles a record's key and stamp; a record then leaves by
 * key, by identity, by local chat id or in a sweep. Removal under the lock decides which thread
 * gets a record and so who reports its status. The sweeps post the status themselves, while the
 * single takers leave that to their caller.
 */
#include "message/conn/pendingtcpmsgs.h"

#include "core/seams/clock.h"
#include "core/winmsg/winmsgids.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

std::mutex g_PendingTcpMsgsLock;
std::vector<TcpSendMsgRecord> g_PendingTcpMsgs;

// The caller must hold the lock.
bool KeyTaken(std::int64_t key, const tagNewTcpSendMsgParam* except)
{
    return std::any_of(g_PendingTcpMsgs.begin(), g_PendingTcpMsgs.end(),
                       [&](const TcpSendMsgRecord& r) { return r.get() != except && r->msgKey == key; });
}

// Takes out, newest first, every record `pick` chooses, gives it `status` and posts it.
template <class Pick>
void TakeAndPost(Pick pick, std::int32_t status)
{
    std::lock_guard lk(g_PendingTcpMsgsLock);
    // Walking backwards keeps the indexes still to be visited valid after an erase: removing index
    // 2 leaves 1 and 0 in place.
    for (auto i = g_PendingTcpMsgs.size(); i-- > 0;) {
        if (!pick(*g_PendingTcpMsgs[i]))
            continue;
        TcpSendMsgRecord r = std::move(g_PendingTcpMsgs[i]);
        g_PendingTcpMsgs.erase(g_PendingTcpMsgs.begin() + qsizetype(i));
        // Set before the post, since the window may read the record as soon as the message
        // arrives.
        r->status = status;
        PostTcpMsgStatus(r);
    }
}

}  // namespace

void PostTcpMsgStatus(const TcpSendMsgRecord& record)
{
    PostWinMessage(record->window, winmsg::chatwnd::WM_TCPMSG_STATUS, reinterpret_cast<qintptr>(record.get()), 0,
                   WinPayload::Of(record));
}

void AddPendingTcpMsg(const TcpSendMsgRecord& record)
{
    if (!record)
        return;
    const std::int64_t now = Clock().NowMs();
    std::lock_guard lk(g_PendingTcpMsgsLock);
    if (std::find(g_PendingTcpMsgs.begin(), g_PendingTcpMsgs.end(), record) != g_PendingTcpMsgs.end())
        return;
    // With keys 500 and 501 waiting, a new record with key 500 ends up with 502.
    while (KeyTaken(record->msgKey, record.get()))
        ++record->msgKey;
    record->stamp = now;
    g_PendingTcpMsgs.push_back(record);
}

TcpSendMsgRecord TakePendingTcpMsg(std::int64_t msgKey)
{
    std::lock_guard lk(g_PendingTcpMsgsLock);
    for (auto i = g_PendingTcpMsgs.size(); i-- > 0;) {
        if (g_PendingTcpMsgs[i]->msgKey != msgKey)
            continue;
        TcpSendMsgRecord r = std::move(g_PendingTcpMsgs[i]);
        g_PendingTcpMsgs.erase(g_PendingTcpMsgs.begin() + qsizetype(i));
        return r;
    }
    return nullptr;
}

bool TakePendingTcpMsg(const TcpSendMsgRecord& record)
{
    std::lock_guard lk(g_PendingTcpMsgsLock);
    // Compares the pointers, so a different record with equal fields does not match.
    auto it = std::find(g_PendingTcpMsgs.begin(), g_PendingTcpMsgs.end(), record);
    if (it == g_PendingTcpMsgs.end())
        return false;
    g_PendingTcpMsgs.erase(it);
    return true;
}

TcpSendMsgRecord TakePendingTcpMsgOfCopy(const QString& localChatId)
{
    // Records without a stored copy have an empty id too; an empty argument would take out the
    // first of them.
    if (localChatId.isEmpty())
        return nullptr;
    std::lock_guard lk(g_PendingTcpMsgsLock);
    const auto it = std::find_if(g_PendingTcpMsgs.begin(), g_PendingTcpMsgs.end(),
                                 [&](const TcpSendMsgRecord& r) { return r->localChatId == localChatId; });
    if (it == g_PendingTcpMsgs.end())
        return nullptr;
    TcpSendMsgRecord r = std::move(*it);
    g_PendingTcpMsgs.erase(it);
    return r;
}

void FailPendingTcpMsgs()
{
    TakeAndPost([](const tagNewTcpSendMsgParam&) { return true; }, kTcpMsgConnectionLost);
}

void ExpirePendingTcpMsgs()
{
    const std::int64_t now = Clock().NowMs();
    // A record stamped at 1000 is taken from 121000 on.
    TakeAndPost([now](const tagNewTcpSendMsgParam& r) { return now - r.stamp >= kTcpMsgExpiryMs; }, kTcpMsgExpired);
}

int PendingTcpMsgCount()
{
    std::lock_guard lk(g_PendingTcpMsgsLock);
    return int(g_PendingTcpMsgs.size());
}
