#pragma once
// The chat windows' way to the message connection: chat boxes, the history viewer and the
// send-to-many frame go through here, never to the connection itself. The message layer's
// records and content JSON helpers that the windows fill and read come along with this header;
// windows include it, not the message layer's headers.
#include "core/net/backoff.h"
#include "message/chatjson.h"
#include "message/conn/pendingtcpmsgs.h"
#include "message/conn/tcpconnstate.h"
#include "message/history/historyquery.h"
#include "message/pushes/ownmessage.h"
#include "work/threadbase.h"

#include <QObject>
#include <QTimer>

#include <memory>

// The connection's shared state, installed once at start-up by whoever owns the connection
// control; null (the default) means there is no connection to send on.
void SetChatConnState(std::shared_ptr<TTcpConnState> state);
std::shared_ptr<TTcpConnState> ChatConnState();

// Starts sending one message: the record joins the list of messages waiting for their answer
// and a send thread writes its frame of `sendKind` (0-5), then posts `messageNumber` (1037
// unless told otherwise) to `replyWindow`; the answer comes to the record's window as 1025.
// The two come from different threads: a quick answer can arrive before the written report.
// False, with nothing started and the record's status set to "not written", when no
// connection state is installed.
bool StartChatSend(const TcpSendMsgRecord& record, int sendKind, WinId replyWindow,
                   int messageNumber = winmsg::chatwnd::WM_TCPMSG_WRITTEN);
// Takes exactly this record out of the waiting list (a window that gives up on it); false when
// an answer, a failure or the expiry took it first.
bool TakeChatSend(const TcpSendMsgRecord& record);

// Stores the copy of a chat box's own message (StoreOwnMessage): before it is sent and again
// after the answer when the receive thread could not store it. False when the store refused
// it: the message is kept, a newer state of the same message (its local chat id) replacing
// the kept one, and stored again until the store takes it (the disk has room again), after
// pauses that grow from a few seconds to a few tries a minute (OutgoingChatsBackOff); then its
// window gets kOwnMessageStoredMsg with the local chat id. A refusal is logged once per message.
bool StoreOutgoingChat(const tagNewTcpSendMsgParam& record, const TOwnMessageTarget& target);
// True while the message of that local chat id waits to be stored again.
bool OutgoingChatWaiting(const QString& localChatId);
// Tries the kept messages of the logged-in account once, oldest first; how many of them still
// wait. A message outlives the session that sent it: the next login of its account stores it.
int RetryOutgoingChats();
// The retry timer's round: RetryOutgoingChats once the pause after the last refusal has passed.
void RetryOutgoingChatsWhenDue();
// The pauses between the tries of the kept messages; its failures count the refused tries.
const TBackOff& OutgoingChatsBackOff();
// How many kept messages wait for the store, of every account.
int OutgoingChatsWaiting();
// True when every kept message is one the service took, of the logged-in account, in a
// conversation noted for the check after the next login: that check fetches it again from
// the service's history, so a program that ends now loses none of them.
bool OutgoingChatsInHistory();
// True while incoming messages wait at the service because the store refused them.
bool IncomingChatsHeld();
// Why incoming messages cannot arrive now, for the chat windows' band: the message connection
// failed again and again (TTcpConnState::Troubled), in the user's language with the failure in
// the system's words; empty while it is sound.
QString IncomingChatsTrouble();
// Why the store last refused a write, in the system's words, even when later writes went
// through (what it refused then may still wait); empty when the disk or the quota is full.
QString StoreRefusalReason();
// Tells the chat windows, on the main thread, when incoming messages start or stop waiting
// for the store, and again each round while they wait; and when the connection's trouble
// (IncomingChatsTrouble) comes, changes or goes.
class TChatStoreNotices final : public QObject {
    Q_OBJECT
public:
    TChatStoreNotices();

signals:
    void Changed();

private:
    QTimer poll_;
    bool held_ = false;
    QString trouble_;
};
TChatStoreNotices& ChatStoreNotices();

// After a login: the kept messages are tried, and the conversations that may lack own messages
// the service took, or hold copies an earlier run left "sending", are checked against the
// service's history once the connection logged in (ownmessagecheck.h).
void CheckOwnMessagesAfterLogin();

// One page of a conversation's history on a connection of its own, as an operation thread a
// wait box can run. The rows are in the record once the thread ended and the answer was whole.
class TChatHistoryThread final : public TThreadBase {
public:
    explicit TChatHistoryThread(std::shared_ptr<tagHistoryQueryParam> query);
    // True once the whole answer arrived (read after the thread's report).
    bool Answered() const { return answered_; }

protected:
    void Execute() override;

private:
    std::shared_ptr<tagHistoryQueryParam> query_;
    std::atomic<bool> answered_{false};
};
