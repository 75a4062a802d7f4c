#pragma once
#include "message/conn/pendingtcpmsgs.h"
#include "records/chatrecords.h"

#include <QList>
#include <QString>

// The conversation a chat box's own message belongs to, and what a conversation row made for it
// holds when the store has none yet.
struct TOwnMessageTarget {
    QString peerId;  // the person's user id, or the group id
    int kind = 0;    // conversation kind: 0, 10, 11, 12 person; 1 to 4 group
    QString name;
    bool group = false;
};

// Stores the user's own message of `record` in the target's conversation: before sending, the
// copy under `record.localChatId` with status kMsgStatusSending; once the service accepted it
// (a chat id and a status of 0 or more), the sent message, turning that copy into it; once the
// send failed (a status below 0), the copy with status kMsgStatusFailed. Running it again stores
// nothing twice. With `asLast` the conversation's last message becomes this one. Store errors
// throw TStoreError and leave nothing half-stored.
void StoreOwnMessage(const tagNewTcpSendMsgParam& record, const TOwnMessageTarget& target, bool asLast = true);

// The attachments of a sent message, the sender's own file as the first one's local copy.
QList<tagChatAttachment> SentAttachments(const tagNewTcpSendMsgParam& record);
// A picture or voice clip the sender has locally needs no download: its attachment rows point
// at the sender's file.
void SetSentFilePath(const QList<tagChatAttachment>& attachments);
