#include "work/facades/chatconnection.h"

#include "core/base/log.h"
#include "core/data/userinfo.h"
#include "core/store/localdb.h"
#include "core/store/owncopies.h"
#include "core/store/storeerror.h"
#include "core/store/storelock.h"
#include "core/text/restext.h"
#include "message/conn/tcpsendthreads.h"
#include "message/history/historythread.h"
#include "work/facades/ownmessagecheck.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

std::mutex g_stateM;
std::shared_ptr<TTcpConnState> g_state;

// The pauses between the tries of own messages the store refused: a few seconds at first, then
// longer up to a few tries a minute while it goes on refusing. The timer looks each round
// whether the pause has passed, by the clock.
constexpr TBackOffSteps kStoreRetrySteps{5000, 5000, 20000};
constexpr int kStoreRetryTickMs = 1000;
constexpr int kStoreRefused = 1;
// How often the chat windows' notice looks whether incoming messages wait for the store.
constexpr int kHeldPollMs = 1000;
// The band's texts while the message connection fails again and again, by the kind of failure.
constexpr int kConnectionBreaksText = 5226;
constexpr int kNoLoginText = 5227;
constexpr int kCertificateText = 5228;
// How long the check after a login waits for the connection's login.
constexpr int kLoginWaitMs = 60000;

struct TWaitingOwnMessage {
    tagNewTcpSendMsgParam record;
    TOwnMessageTarget target;
    QString userId;     // whose conversations it belongs to
    QString storePath;  // the store that holds them
};

// Main thread only: the chat boxes store and retry there.
std::vector<TWaitingOwnMessage> g_waitingOwn;

QTimer& RetryTimer()
{
    static QTimer* timer = [] {
        auto* t = new QTimer(QCoreApplication::instance());
        t->setInterval(kStoreRetryTickMs);
        QObject::connect(t, &QTimer::timeout, [] { RetryOutgoingChatsWhenDue(); });
        return t;
    }();
    return *timer;
}

// The open store's file; empty when none is open.
QString StorePath()
{
    try {
        std::lock_guard lock(g_StoreLock);
        return LocalDb().Path();
    } catch (const TStoreError&) {
        return {};
    }
}

TBackOff& StoreRetryBackOff()
{
    static TBackOff backOff;
    return backOff;
}

// `tell`: log a refusal; a message tried again was told when it was first refused.
bool TryStore(const tagNewTcpSendMsgParam& record, const TOwnMessageTarget& target, bool tell)
{
    try {
        StoreOwnMessage(record, target);
        return true;
    } catch (const TStoreError& e) {
        if (tell)
            WriteLog(QStringLiteral("own message %1 not stored yet: %2")
                         .arg(record.localChatId, QString::fromUtf8(e.what())));
        return false;
    }
}

}  // namespace

void SetChatConnState(std::shared_ptr<TTcpConnState> state)
{
    std::lock_guard lk(g_stateM);
    g_state = std::move(state);
}

std::shared_ptr<TTcpConnState> ChatConnState()
{
    std::lock_guard lk(g_stateM);
    return g_state;
}

bool StartChatSend(const TcpSendMsgRecord& record, int sendKind, WinId replyWindow, int messageNumber)
{
    if (!record)
        return false;
    const auto state = ChatConnState();
    if (!state) {
        WriteLog(QStringLiteral("chat send: no message connection"));
        record->status = kTcpMsgNotWritten;
        return false;
    }
    auto thread = std::make_shared<TTcpNewSendMsgThread>(state);
    thread->sendKind = sendKind;
    thread->SetRecord(record);
    thread->SetReplyWindow(replyWindow);
    thread->SetMessageNumber(messageNumber);
    AddPendingTcpMsg(record);
    thread->StartThread();
    return true;
}

bool TakeChatSend(const TcpSendMsgRecord& record)
{
    return record && TakePendingTcpMsg(record);
}

bool StoreOutgoingChat(const tagNewTcpSendMsgParam& record, const TOwnMessageTarget& target)
{
    const QString storePath = StorePath();
    if (storePath.isEmpty()) {
        // Without a store there is nothing to keep it in, now or later.
        WriteLog(QStringLiteral("own message %1 not stored: no message store").arg(record.localChatId));
        return true;
    }
    const auto kept = std::find_if(g_waitingOwn.begin(), g_waitingOwn.end(), [&](const TWaitingOwnMessage& w) {
        return w.record.localChatId == record.localChatId;
    });
    if (TryStore(record, target, kept == g_waitingOwn.end())) {
        if (kept != g_waitingOwn.end())
            g_waitingOwn.erase(kept);
        return true;
    }
    if (!StoreRetryBackOff().Failing())
        StoreRetryBackOff().Failed(kStoreRefused, kStoreRetrySteps);
    if (kept != g_waitingOwn.end()) {
        *kept = {record, target, g_UserInfo.UserId(), storePath};
    } else {
        g_waitingOwn.push_back({record, target, g_UserInfo.UserId(), storePath});
        // Should the program end before the store takes it, the next login looks for it.
        MarkOwnMessagesOwed(target);
    }
    if (QCoreApplication::instance() && !RetryTimer().isActive())
        RetryTimer().start();
    return false;
}

bool OutgoingChatWaiting(const QString& localChatId)
{
    return std::any_of(g_waitingOwn.cbegin(), g_waitingOwn.cend(),
                       [&](const TWaitingOwnMessage& w) { return w.record.localChatId == localChatId; });
}

int OutgoingChatsWaiting()
{
    return int(g_waitingOwn.size());
}

bool OutgoingChatsInHistory()
{
    const QList<TOwnMessageTarget> noted = OwedOwnMessages();
    return std::all_of(g_waitingOwn.cbegin(), g_waitingOwn.cend(), [&](const TWaitingOwnMessage& w) {
        const bool taken = w.record.status == 0 && !w.record.chatId.isEmpty();
        const bool checked = std::any_of(noted.cbegin(), noted.cend(), [&](const TOwnMessageTarget& t) {
            return t.peerId == w.target.peerId && t.group == w.target.group;
        });
        return taken && checked && w.userId == g_UserInfo.UserId();
    });
}

int RetryOutgoingChats()
{
    const QString storePath = StorePath();
    const auto ours = [&](const TWaitingOwnMessage& w) {
        return w.storePath == storePath && w.userId == g_UserInfo.UserId();
    };
    for (auto it = g_waitingOwn.begin(); it != g_waitingOwn.end();) {
        // A message belongs to its account and store, not to the session that sent it: one of
        // an account not logged in waits for that account's next login.
        if (!ours(*it)) {
            ++it;
            continue;
        }
        if (!TryStore(it->record, it->target, false)) {
            StoreRetryBackOff().Failed(kStoreRefused, kStoreRetrySteps);
            break;  // the store still refuses: the rest waits for the next round
        }
        StoreRetryBackOff().Reset();
        PostWinMessage(it->record.window, winmsg::chatwnd::kOwnMessageStoredMsg, 0, 0,
                       WinPayload::Of(it->record.localChatId));
        it = g_waitingOwn.erase(it);
    }
    if (g_waitingOwn.empty() && QCoreApplication::instance())
        RetryTimer().stop();
    return int(std::count_if(g_waitingOwn.cbegin(), g_waitingOwn.cend(), ours));
}

void RetryOutgoingChatsWhenDue()
{
    if (StoreRetryBackOff().Due())
        RetryOutgoingChats();
}

const TBackOff& OutgoingChatsBackOff()
{
    return StoreRetryBackOff();
}

bool IncomingChatsHeld()
{
    const auto state = ChatConnState();
    return state && state->pushesHeld;
}

QString IncomingChatsTrouble()
{
    const auto state = ChatConnState();
    if (!state || !state->Troubled())
        return {};
    int text = kConnectionBreaksText;
    switch (state->TroubleKind()) {
    case kTcpLoginFailed: text = kNoLoginText; break;
    case kTcpCertificateRefused: text = kCertificateText; break;
    default: break;
    }
    return LoadResText(text).replace(QLatin1String("%s"), state->Trouble());
}

QString StoreRefusalReason()
{
    TStoreRefusal refusal;
    try {
        std::lock_guard lock(g_StoreLock);
        refusal = LocalDb().LastCause();
    } catch (const TStoreError&) {
        return QString::fromLocal8Bit(std::strerror(ENOENT));
    }
    if (refusal.DiskFull())
        return {};
    return QString::fromLocal8Bit(std::strerror(refusal.systemError != 0 ? refusal.systemError : EIO));
}

TChatStoreNotices::TChatStoreNotices()
{
    poll_.setInterval(kHeldPollMs);
    // While messages are held each round tells again: a window made since, or a cause that
    // changed, follows within a round.
    connect(&poll_, &QTimer::timeout, this, [this] {
        const bool held = IncomingChatsHeld();
        const QString trouble = IncomingChatsTrouble();
        if (!held && !held_ && trouble == trouble_)
            return;
        held_ = held;
        trouble_ = trouble;
        emit Changed();
    });
    poll_.start();
}

TChatStoreNotices& ChatStoreNotices()
{
    static auto* notices = [] {
        auto* made = new TChatStoreNotices;
        made->setParent(QCoreApplication::instance());
        return made;
    }();
    return *notices;
}

void CheckOwnMessagesAfterLogin()
{
    PrepareOwedOwnMessages();
    RetryOutgoingChats();
    QList<TOwnMessageTarget> targets = OwedOwnMessages();
    try {
        for (const TOwnCopyConversation& sending : DbConversationsSending()) {
            const bool listed = std::any_of(targets.cbegin(), targets.cend(), [&](const TOwnMessageTarget& t) {
                return t.peerId == sending.peerId && t.group == sending.group;
            });
            if (!listed)
                targets.append({sending.peerId, sending.kind, sending.name, sending.group});
        }
    } catch (const TStoreError& e) {
        WriteLog(QStringLiteral("own messages to check not read: %1").arg(QString::fromUtf8(e.what())));
    }
    StartOwnMessagesCheck(ChatConnState(), std::move(targets), kLoginWaitMs);
}

TChatHistoryThread::TChatHistoryThread(std::shared_ptr<tagHistoryQueryParam> query) : query_(std::move(query))
{}

void TChatHistoryThread::Execute()
{
    const auto state = ChatConnState();
    if (state && query_) {
        // Runs here, on this operation thread; it reports to nobody, this thread reports.
        auto wait = std::make_shared<TTcpNewWaitThread>(state, query_);
        wait->RunHere();
        answered_ = query_->personRows.has_value() || query_->groupRows.has_value();
    } else {
        WriteLog(QStringLiteral("history query: no message connection"));
    }
    NotifyDone();
}
