/*
 * Writes the user's own accepted messages to the local database and hands pushed frames to the
 * push store. The thread-based entry points drop their thread argument and call StoreSentPerson or
 * StoreSentGroup, which wrap the row-writing methods and turn a store error into
 * record.storeFailed. The row writers hold g_StoreLock while they choose a serial number, update
 * the conversation's last line and write the message inside one transaction. Person messages do
 * this once per confirmed recipient, group messages once for the group.
 */
#include "message/pushes/recvstore.h"

#include "core/base/log.h"
#include "core/json/jsonparse.h"
#include "core/store/conversationstore.h"
#include "core/store/localdb.h"
#include "core/store/messagestore.h"
#include "core/store/storeerror.h"
#include "core/store/storelock.h"
#include "core/text/restext.h"
#include "message/chatjson.h"
#include "message/conn/pendingtcpmsgs.h"
#include "message/conn/tcprecvthread.h"
#include "message/pushes/lastline.h"
#include "message/pushes/ownmessage.h"

#include <json/value.h>

namespace {

// Resource id of the text that StoreSentGroupRows puts in s101 of the user's own group rows.
constexpr int kMyselfText = 550;

// The recipients of a person message; empty when the text is not a JSON array with elements.
QStringList RecipientsOf(const QString& recversJson)
{
    Json::Value v;
    const QByteArray utf8 = recversJson.toUtf8();
    if (!ParseJson(std::string_view(utf8.constData(), size_t(utf8.size())), &v) || !v.isArray())
        return {};
    QStringList out;
    // An element that is not a string becomes an empty entry instead of being dropped, so [5,"a"]
    // still gives two recipients.
    for (const Json::Value& e : v)
        out << (e.isString() ? QString::fromStdString(e.asString()) : QString());
    return out;
}

}  // namespace

int TTcpRecvStore::StorePushes(TTcpNewRecvThread& thread, const QList<TPushFrame>& pushes)
{
    return pushes_.StorePushes(thread.window, pushes);
}

void TTcpRecvStore::StoreSentPersonMessage(TTcpNewRecvThread&, std::int32_t command, tagNewTcpSendMsgParam& record)
{
    StoreSentPerson(command, record);
}

void TTcpRecvStore::StoreSentGroupMessage(TTcpNewRecvThread&, std::int32_t command, tagNewTcpSendMsgParam& record)
{
    StoreSentGroup(command, record);
}

// Catches TStoreError alone; any other exception passes through to the caller. Recipients
// committed before the error stay stored, because StoreSentPersonRows commits them one at a time.
void TTcpRecvStore::StoreSentPerson(std::int32_t command, tagNewTcpSendMsgParam& record)
{
    try {
        StoreSentPersonRows(command, record);
    } catch (const TStoreError& e) {
        // The window stores it again later: the service has it already.
        record.storeFailed = true;
        WriteLog(QStringLiteral("sent message %1 not stored: %2").arg(record.chatId, QString::fromUtf8(e.what())));
    }
}

void TTcpRecvStore::StoreSentGroup(std::int32_t command, tagNewTcpSendMsgParam& record)
{
    try {
        StoreSentGroupRows(command, record);
    } catch (const TStoreError& e) {
        record.storeFailed = true;
        WriteLog(QStringLiteral("sent message %1 not stored: %2").arg(record.chatId, QString::fromUtf8(e.what())));
    }
}

void TTcpRecvStore::StoreSentPersonRows(std::int32_t command, tagNewTcpSendMsgParam& record)
{
    // With no readable recipients the method leaves both the database and the status as they were.
    const QStringList recipients = RecipientsOf(record.recversJson);
    if (recipients.isEmpty())
        return;
    // Without confirmation cards there is no userid to store under, so nothing is written and the
    // message counts as partly delivered.
    if (!record.replyCards) {
        record.status = kTcpMsgPartlyDelivered;
        return;
    }
    const QString remark = GetChatContentText(record.contentJson);
    for (const QString& r : recipients) {
        // A refused or unconfirmed recipient marks the whole record, but the loop goes on: with
        // recipients A, B and C and B refused, A and C still get their rows.
        if (record.replyTexts1 && record.replyTexts1->contains(r)) {
            record.status = kTcpMsgPartlyDelivered;
            continue;
        }
        // The recipient's text is matched against aid, while the conversation and the message row
        // are keyed by the userid of the card found.
        const auto e = std::find_if(record.replyCards->cbegin(), record.replyCards->cend(),
                                    [&](const tagSucessUserInfoParam& s) { return s.aid == r; });
        if (e == record.replyCards->cend()) {
            record.status = kTcpMsgPartlyDelivered;
            continue;
        }
        // The lock covers both reading the highest serial number and adding the row; otherwise two
        // threads could both read 41 and both use 42. It is declared before the transaction, so
        // the transaction is destroyed first, still under the lock.
        std::lock_guard lock(g_StoreLock);
        tagEnumChatParam row;
        row.id = DbMsgMaxSn() + 1;
        row.chatid = record.chatId;
        row.chatdate = record.chatDate;
        row.remark = remark;
        row.attachfiles = SentAttachments(record);
        row.attachcount = int(row.attachfiles.size());
        TStoreTransaction together(LocalDb());
        pushes_.SavePersonConversation(command, e->userid, e->cardid, e->s101, QString(), 0);
        DbMsgListSetLast(e->userid, row.chatdate, ConversationLastLine(row.remark, row.attachfiles), record.multiSend,
                         -1, -1);
        // The copy stored before sending becomes this message; without one it is stored now.
        if (record.localChatId.isEmpty()
            || DbMsgSetSent(record.localChatId, row.chatid, row.chatdate, record.multiSend) == 0)
            DbMsgAdd(e->userid, row, record.multiSend);
        // Runs before Commit, so a store error here leaves this recipient's message uncommitted as
        // well.
        SetSentFilePath(row.attachfiles);
        together.Commit();
    }
}

void TTcpRecvStore::StoreSentGroupRows(std::int32_t command, tagNewTcpSendMsgParam& record)
{
    // Done before the lock is taken and before the transaction starts, so this step is not part of
    // what Commit below completes.
    pushes_.EnsureGroupConversation(record.groupId, command);
    std::lock_guard lock(g_StoreLock);
    tagEnumGroupChatParam row;
    row.id = DbGroupMsgMaxSn() + 1;
    row.chatid = record.chatId;
    row.chatdate = record.chatDate;
    row.remark = GetChatContentText(record.contentJson);
    row.s101 = LoadResText(kMyselfText);
    row.attachfiles = SentAttachments(record);
    row.attachcount = int(row.attachfiles.size());
    TStoreTransaction together(LocalDb());
    DbMsgListSetLast(record.groupId, row.chatdate, ConversationLastLine(row.remark, row.attachfiles), 0, -1, -1);
    // The group counterpart of the person case: the copy made before sending is updated in place,
    // and a new row is added when there is no local id or the update touched nothing.
    if (record.localChatId.isEmpty() || DbGroupMsgSetSent(record.localChatId, row.chatid, row.chatdate, 0) == 0)
        DbGroupMsgAdd(record.groupId, row, 0);
    SetSentFilePath(row.attachfiles);
    together.Commit();
}
