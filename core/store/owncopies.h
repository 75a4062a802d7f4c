#pragma once
#include <QList>
#include <QString>

#include <cstdint>

// The user's own messages the store holds under a local chat id: stored before their send was
// answered (kMsgStatusSending) or after it failed (kMsgStatusFailed). They are compared with
// the service's history once the service can be asked. Engine errors throw TStoreError.

struct TOwnCopy {
    QString chatId;  // the local chat id
    QString remark;
    std::int64_t date = 0;
    int status = 0;
};

// The partner's own copies in either state, oldest first; none without a conversation.
QList<TOwnCopy> DbOwnCopies(const QString& partnerId, bool group);

// A conversation of the logged-in user that holds own copies still being sent.
struct TOwnCopyConversation {
    QString peerId;
    int kind = 0;  // the conversation row's fsSendertype
    QString name;
    bool group = false;
};
QList<TOwnCopyConversation> DbConversationsSending();
