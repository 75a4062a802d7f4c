#include "message/pushes/recvstore.h"

#include "core/json/jsonparse.h"
#include "core/picture/picture.h"
#include "core/store/conversationstore.h"
#include "core/store/messagestore.h"
#include "core/store/storelock.h"
#include "core/text/restext.h"
#include "message/chatjson.h"
#include "message/conn/pendingtcpmsgs.h"
#include "message/conn/tcprecvthread.h"

#include <QFileInfo>

#include <json/value.h>

namespace {

constexpr int kMyselfText = 550;

// The recipients of a person message; empty when the text is not a JSON array with elements.
QStringList RecipientsOf(const QString& recversJson)
{
    Json::Value v;
    const QByteArray utf8 = recversJson.toUtf8();
    if (!ParseJson(std::string_view(utf8.constData(), size_t(utf8.size())), &v) || !v.isArray())
        return {};
    QStringList out;
    for (const Json::Value& e : v)
        out << (e.isString() ? QString::fromStdString(e.asString()) : QString());
    return out;
}

// The attachments with the sender's own file as the first one's local copy.
QList<tagChatAttachment> SentAttachments(const tagNewTcpSendMsgParam& record)
{
    QList<tagChatAttachment> list = ParseChatAttachments(record.contentJson);
    if (!list.isEmpty()) {
        list.first().pathfile = record.filePath;
        list.first().status = 1;
    }
    return list;
}

// A picture or voice clip the sender has locally needs no download: its attachment rows
// point at the sender's file.
void SetSentFilePath(const QList<tagChatAttachment>& attachments)
{
    if (attachments.isEmpty())
        return;
    const tagChatAttachment& first = attachments.first();
    const QString suffix = QFileInfo(first.pathfile).suffix();
    const QString extension = suffix.isEmpty() ? QString() : QStringLiteral(".") + suffix;
    if (IsImageFileName(extension) || extension.toLower() == QStringLiteral(".amr"))
        DbAttachSetPath(first.resid, first.pathfile, 1);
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

void TTcpRecvStore::StoreSentPerson(std::int32_t command, tagNewTcpSendMsgParam& record)
{
    const QStringList recipients = RecipientsOf(record.recversJson);
    if (recipients.isEmpty())
        return;
    if (!record.replyCards) {
        record.status = kTcpMsgPartlyDelivered;
        return;
    }
    const QString remark = GetChatContentText(record.contentJson);
    for (const QString& r : recipients) {
        if (record.replyTexts1 && record.replyTexts1->contains(r)) {
            record.status = kTcpMsgPartlyDelivered;
            continue;
        }
        const auto e = std::find_if(record.replyCards->cbegin(), record.replyCards->cend(),
                                    [&](const tagSucessUserInfoParam& s) { return s.aid == r; });
        if (e == record.replyCards->cend()) {
            record.status = kTcpMsgPartlyDelivered;
            continue;
        }
        std::lock_guard lock(g_StoreLock);
        tagEnumChatParam row;
        row.id = DbMsgMaxSn() + 1;
        row.chatid = record.chatId;
        row.chatdate = record.chatDate;
        row.remark = remark;
        row.attachfiles = SentAttachments(record);
        row.attachcount = int(row.attachfiles.size());
        pushes_.SavePersonConversation(command, e->userid, e->cardid, e->s101, QString(), 0);
        DbMsgListSetLast(e->userid, row.chatdate, row.remark, record.multiSend, -1, -1);
        DbMsgAdd(e->userid, row, record.multiSend);
        SetSentFilePath(row.attachfiles);
    }
}

void TTcpRecvStore::StoreSentGroup(std::int32_t command, tagNewTcpSendMsgParam& record)
{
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
    DbMsgListSetLast(record.groupId, row.chatdate, row.remark, 0, -1, -1);
    DbGroupMsgAdd(record.groupId, row, 0);
    SetSentFilePath(row.attachfiles);
}
