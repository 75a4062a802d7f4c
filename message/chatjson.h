#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "records/chatrecords.h"

// A chat message travels as two JSON texts, the recipients and the content. Both are
// written by the wire JSON writer (core/json/wirejson.h): compact, keys in byte order, raw
// UTF-8, a final line feed that is part of the text and of its length prefix on the wire.
//
// Content: {"attachfiles":[{"checkstr":..,"filename":..,"param":..,"resid":..,"size":..}],
//           "content":"text","contenttype":0}\n

// One attachment of an outgoing message, filled after its upload.
struct tagTcpJsonMsgattachfiles {
    QString filename;  // name without folder
    QString resid;     // resource id from the upload
    QString checkstr;  // upper-case hex MD5 of the file
    std::int64_t size = 0;
    std::int64_t param = 0;  // length in seconds of a voice clip, else 0
    QString localPath;       // not sent; the chat window keeps it with the message
};

// The wire form of an attachment kept with a stored message, for sending it again; the local
// path is left to the caller.
tagTcpJsonMsgattachfiles WireAttachment(const tagChatAttachment& stored);

// One recipient of the object form (send-to-many to groups).
struct tagTcpJsonGroupRecversParam {
    QString id;
    std::int32_t type = 0;
};

// ["id1","id2"]\n; no ids give []\n.
QByteArray BuildStringArrayJson(const QStringList& ids);
// [{"id":"..","type":0}]\n; no recipients give []\n.
QByteArray BuildIdTypeArrayJson(const QList<tagTcpJsonGroupRecversParam>& recipients);
// The content JSON of a message text, its attachments in list order and its content type.
QByteArray BuildChatContentJson(const QString& content, const QList<tagTcpJsonMsgattachfiles>& attachments,
                                std::int32_t contentType);

// Readers of received content texts. They never fail loudly: text that is not JSON, or
// a member that is missing or of another type, gives an empty result.

// The string member "content".
QString GetChatContentText(const QString& contentJson);
// One record per element of "attachfiles", in array order: "checkstr", "filename",
// "resid" when strings, "size" (64-bit) and "param" (into `flag`) when numbers; other
// members and types are left empty. No list, a list without elements, or text that is not
// JSON give an empty list.
QList<tagChatAttachment> ParseChatAttachments(const QString& contentJson);
