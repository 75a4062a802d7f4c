/*
 * Writes the user's own message into the local store, either by updating the copy saved earlier or
 * by adding a row. The record's chat id and status decide which id, time and state are written;
 * the target decides between the group and person tables. Conversation row, message, last line and
 * attachment path share one transaction under the store lock.
 */
#include "message/pushes/ownmessage.h"

#include "core/picture/picture.h"
#include "core/store/conversationstore.h"
#include "core/store/localdb.h"
#include "core/store/messagestore.h"
#include "core/store/storelock.h"
#include "core/text/restext.h"
#include "message/chatjson.h"
#include "message/pushes/lastline.h"

#include <QFileInfo>

namespace {

constexpr int kOwnSenderText = 550;

}  // namespace

QList<tagChatAttachment> SentAttachments(const tagNewTcpSendMsgParam& record)
{
    QList<tagChatAttachment> list = ParseChatAttachments(record.contentJson);
    if (!list.isEmpty()) {
        // Only the first attachment gets the sender's path; later entries stay as parsed.
        list.first().pathfile = record.filePath;
        list.first().status = 1;
    }
    return list;
}

void SetSentFilePath(const QList<tagChatAttachment>& attachments)
{
    if (attachments.isEmpty())
        return;
    const tagChatAttachment& first = attachments.first();
    const QString suffix = QFileInfo(first.pathfile).suffix();
    const QString extension = suffix.isEmpty() ? QString() : QStringLiteral(".") + suffix;
    // Files of other kinds get no path written here, even though SentAttachments filled it in.
    if (IsImageFileName(extension) || extension.toLower() == QStringLiteral(".amr"))
        DbAttachSetPath(first.resid, first.pathfile, 1);
}

void StoreOwnMessage(const tagNewTcpSendMsgParam& record, const TOwnMessageTarget& target, bool asLast)
{
    const bool accepted = !record.chatId.isEmpty() && record.status >= 0;
    const QString chatId = accepted ? record.chatId : record.localChatId;
    // msgKey serves as the time until the service gives one: an accepted message with chatDate 0
    // is still stored under msgKey.
    const std::int64_t date = accepted && record.chatDate > 0 ? record.chatDate : record.msgKey;
    // A negative status means failed even when a chat id is present; an empty chat id with status
    // 0 means still sending. An accepted person message takes multiSend as its status, a group
    // message 0.
    const int status = accepted ? (target.group ? 0 : record.multiSend)
        : record.status < 0     ? kMsgStatusFailed
                                : kMsgStatusSending;
    const QString remark = GetChatContentText(record.contentJson);
    const QList<tagChatAttachment> attachments = SentAttachments(record);

    std::lock_guard lock(g_StoreLock);
    TStoreTransaction together(LocalDb());
    if (DbMsgListGetId(target.peerId).isEmpty()) {
        tagEnumChatPersonParam row;
        row.senduserid = target.peerId;
        row.sendertype = target.kind;
        row.name = target.name;
        row.lasttime = date;
        DbMsgListSave(row, 1);
    }
    // The copy stored before takes the message's state now: sent, still sending or failed.
    const bool promoted = !record.localChatId.isEmpty()
        && (target.group ? DbGroupMsgSetSent(record.localChatId, chatId, date, status)
                         : DbMsgSetSent(record.localChatId, chatId, date, status))
            > 0;
    // A row is added only when there is no local id or no copy was updated under it.
    if (!promoted && target.group) {
        tagEnumGroupChatParam row;
        // Reading the highest number and adding the row under one hold of the store lock keeps
        // other holders from taking the same number.
        row.id = DbGroupMsgMaxSn() + 1;
        row.chatid = chatId;
        row.chatdate = date;
        row.remark = remark;
        row.s101 = LoadResText(kOwnSenderText);
        row.attachfiles = attachments;
        row.attachcount = int(attachments.size());
        DbGroupMsgAdd(target.peerId, row, status);
    } else if (!promoted) {
        tagEnumChatParam row;
        row.id = DbMsgMaxSn() + 1;
        row.chatid = chatId;
        row.chatdate = date;
        row.remark = remark;
        row.attachfiles = attachments;
        row.attachcount = int(attachments.size());
        DbMsgAdd(target.peerId, row, status);
    }
    if (asLast)
        DbMsgListSetLast(target.peerId, date, ConversationLastLine(remark, attachments), 0, -1, -1);
    // Runs before the commit, so the path is saved together with the message.
    SetSentFilePath(attachments);
    together.Commit();
}
