#pragma once
// The user's own messages against the service's history: a message whose answer never came,
// copies left "sending" by an earlier run, and messages the service took while the store could
// not keep them. What the newest page of a conversation's history shows is the truth; what it
// cannot reach stays as the store has it, but nothing stays "sending" past the send time-out.
#include "message/conn/tcpconnstate.h"
#include "message/pushes/ownmessage.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

// How many of a conversation's newest messages the check reads from the service.
inline constexpr int kOwnCheckPageSize = 50;

struct TOwnCheckResult {
    bool historyRead = false;
    // Copies the service has: local chat id -> the service's chat id and time.
    QHash<QString, QPair<QString, std::int64_t>> arrived;
    QStringList failed;  // local chat ids marked failed: no answer, and not in the history
    int filled = 0;      // own messages the store lacked, stored from the history
};

// Reads the newest page of the target conversation's history on a connection of its own (not
// on the main thread) and brings the store in line: an own message of the history the store
// lacks is stored (a copy of the same text sent within the send time-out becomes it), and
// copies still "sending" after the time-out that the history does not show are marked failed;
// a history that could not be read marks none. Copies in `keepSending` stay as they are (their
// answer may still come). Store errors throw TStoreError.
TOwnCheckResult CheckOwnMessages(const std::shared_ptr<TTcpConnState>& state, const TOwnMessageTarget& target,
                                 std::int64_t nowMs, const QStringList& keepSending = {});

// The conversation is checked after the next login of this account: a copy of the user's own
// message could not be stored. Kept in a file of the data folder that PrepareOwedOwnMessages made
// at its full size and that is only written over, so the note is kept on a full disk too and a
// program that ended meanwhile, however it ended, still knows (the settings when there is no
// such file).
void MarkOwnMessagesOwed(const TOwnMessageTarget& target);
// Makes that file while the disk has room (at each login); false when it cannot.
bool PrepareOwedOwnMessages();
// The conversations marked for the logged-in account.
QList<TOwnMessageTarget> OwedOwnMessages();
void ClearOwedOwnMessages(const QList<TOwnMessageTarget>& checked);

// Checks, on a worker, a send whose answer never came (the time-out, or the connection lost
// after the frame went): once the connection holds a session, after its next login when the
// history cannot be read before, the history tells. When it shows the message, or the
// service's echo settled its copy (`copyStored`: the store holds the copy), the record becomes
// the sent message (status 0, with the service's chat id and time when the history gave them);
// otherwise it keeps its failure. Then posts WM_TCPMSG_STATUS for it again, lParam
// kSendOutcomeChecked, to its window. Without a login within kSendOutcomeWaitMs, after the
// log-off, or in another account's session it fails.
inline constexpr int kSendOutcomeChecked = 1;
inline constexpr int kSendOutcomeWaitMs = 600000;
void StartSendOutcomeCheck(const std::shared_ptr<TTcpConnState>& state, const TcpSendMsgRecord& record,
                           const TOwnMessageTarget& target, bool copyStored);

// Checks, on a worker, each of `targets` once the connection holds a session (it waits for the
// login up to `loginWaitMs`); the conversations whose history was read leave the marked ones.
void StartOwnMessagesCheck(const std::shared_ptr<TTcpConnState>& state, QList<TOwnMessageTarget> targets,
                           int loginWaitMs);
