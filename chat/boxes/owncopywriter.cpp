/*
 * Turns a message into a send record and writes that record's copy to the store. A new message and
 * a stored one both end as the same record type, so the code that sends them need not know which
 * it has. Receiver and target come from callbacks, which makes the result depend on the
 * conversation shown at the moment of each call.
 */
#include "chat/boxes/owncopywriter.h"

#include "core/store/guidkey.h"

TOwnCopyWriter::TOwnCopyWriter(WinId window, std::function<void(tagNewTcpSendMsgParam&)> address,
                               std::function<TOwnMessageTarget()> target)
    : window_(window), address_(std::move(address)), target_(std::move(target))
{}

TcpSendMsgRecord TOwnCopyWriter::Plan(std::int64_t keyMs, const QString& text,
                                      const std::optional<tagTcpJsonMsgattachfiles>& attachment,
                                      const QString& filePath, int iconPos) const
{
    QList<tagTcpJsonMsgattachfiles> files;
    if (attachment)
        files.append(*attachment);
    auto record = std::make_shared<tagNewTcpSendMsgParam>();
    record->window = window_;
    record->msgKey = keyMs;
    record->contentJson = QString::fromUtf8(BuildChatContentJson(text, files, 0));
    record->iconPos = iconPos;
    record->filePath = filePath;
    address_(*record);
    // Each planned message gets its own id, so the same text sent twice makes two separate copies.
    record->localChatId = NewGuidKey();
    return record;
}

TcpSendMsgRecord TOwnCopyWriter::FromStored(std::int64_t date, const QString& remark,
                                            const QList<tagChatAttachment>& attachments, const QString& chatId) const
{
    QList<tagTcpJsonMsgattachfiles> files;
    for (const tagChatAttachment& stored : attachments) {
        tagTcpJsonMsgattachfiles file = WireAttachment(stored);
        // The local path is filled in separately from the stored row, so the file can still be
        // found on this machine.
        file.localPath = stored.pathfile;
        files.append(file);
    }
    auto record = std::make_shared<tagNewTcpSendMsgParam>();
    record->window = window_;
    // The row's own date is the key here, where Plan takes the send time.
    record->msgKey = date;
    record->contentJson = QString::fromUtf8(BuildChatContentJson(remark, files, 0));
    // The record has room for one path: with several attachments it is the first one's, with none
    // it is empty.
    record->filePath = files.isEmpty() ? QString() : files.first().localPath;
    record->localChatId = chatId;
    address_(*record);
    return record;
}

bool TOwnCopyWriter::Write(const tagNewTcpSendMsgParam& record) const
{
    // The target is asked for at this moment, so the conversation must still be the record's own
    // when the outcome is written.
    return StoreOutgoingChat(record, target_());
}
