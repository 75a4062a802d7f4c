/*
 * Turns recipients and message contents into the JSON bytes to be sent, and reads text and
 * attachments back out of a received content text. The builders assemble a Json::Value tree and
 * pass it to one writer, so outgoing texts share one form. The readers parse the whole text on
 * each call and clean the strings they return; nothing is kept between calls.
 */
#include "message/chatjson.h"

#include "core/json/jsonparse.h"
#include "core/json/wirejson.h"
#include "core/text/outsidetext.h"

namespace {

QByteArray Wire(const Json::Value& v)
{
    return QByteArray::fromStdString(WriteWireJson(v));
}

Json::Value Utf8(const QString& s)
{
    return Json::Value(s.toStdString());
}

// A received text keeps everything around a NUL or a broken character: those become U+FFFD.
QString FromUtf8(const std::string& s)
{
    return WithoutBadCharacters(QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())));
}

bool ParseUtf16Json(const QString& text, Json::Value* root)
{
    // The parser works on bytes. `utf8` has to outlive the call, since the view passed on only
    // points into it.
    const QByteArray utf8 = text.toUtf8();
    return ParseJson(std::string_view(utf8.constData(), utf8.size()), root);
}

}  // namespace

QByteArray BuildStringArrayJson(const QStringList& ids)
{
    Json::Value root(Json::arrayValue);
    for (const QString& id : ids)
        root.append(Utf8(id));
    return Wire(root);
}

QByteArray BuildIdTypeArrayJson(const QList<tagTcpJsonGroupRecversParam>& recipients)
{
    Json::Value root(Json::arrayValue);
    for (const auto& r : recipients) {
        Json::Value item(Json::objectValue);
        item["id"] = Utf8(r.id);
        item["type"] = r.type;
        root.append(std::move(item));
    }
    return Wire(root);
}

tagTcpJsonMsgattachfiles WireAttachment(const tagChatAttachment& stored)
{
    tagTcpJsonMsgattachfiles file;
    file.filename = stored.filename;
    file.resid = stored.resid;
    file.checkstr = stored.checkstr;
    file.size = stored.size;
    // The stored `flag` travels as "param"; ParseChatAttachments maps it back.
    file.param = stored.flag;
    return file;
}

QByteArray BuildChatContentJson(const QString& content, const QList<tagTcpJsonMsgattachfiles>& attachments,
                                std::int32_t contentType)
{
    Json::Value root(Json::objectValue);
    root["content"] = Utf8(content);
    // Made as an array from the start, so a message without attachments carries [] and not null.
    Json::Value files(Json::arrayValue);
    for (const auto& a : attachments) {
        Json::Value item(Json::objectValue);
        item["filename"] = Utf8(a.filename);
        item["resid"] = Utf8(a.resid);
        item["param"] = Json::Int64(a.param);
        item["size"] = Json::Int64(a.size);
        item["checkstr"] = Utf8(a.checkstr);
        files.append(std::move(item));
    }
    root["attachfiles"] = std::move(files);
    root["contenttype"] = contentType;
    return Wire(root);
}

QString GetChatContentText(const QString& contentJson)
{
    Json::Value root;
    if (!ParseUtf16Json(contentJson, &root))
        return {};
    return FromUtf8(JsonMemberString(root, "content"));
}

QList<tagChatAttachment> ParseChatAttachments(const QString& contentJson)
{
    QList<tagChatAttachment> out;
    Json::Value root;
    if (!ParseUtf16Json(contentJson, &root))
        return out;
    const Json::Value* files = JsonMember(root, "attachfiles");
    // The type test matters: iterating a JSON object would yield its member values as if they were
    // attachments.
    if (!files || !files->isArray())
        return out;
    out.reserve(files->size());
    // An element with missing members still gives a record, so positions match the array:
    // [{"resid":"a"},{}] gives two records, the second one empty.
    for (const Json::Value& f : *files) {
        tagChatAttachment a;
        a.checkstr = FromUtf8(JsonMemberString(f, "checkstr"));
        a.filename = FromUtf8(JsonMemberString(f, "filename"));
        a.resid = FromUtf8(JsonMemberString(f, "resid"));
        a.size = JsonMemberInt64(f, "size");
        a.flag = JsonMemberInt(f, "param");
        out.append(std::move(a));
    }
    return out;
}
