/*
 * Reads one-to-one and group chat history, looks up who or what is behind a conversation, and
 * announces files for upload. Both history methods fill different record types through the same
 * two helpers: ReadMessage for the common fields, then ReadAttachments for the files. That order
 * matters for one-to-one chats, whose files are labelled with the chatid just read.
 */
#include "service/chat/chatmethods.h"

#include "service/base/jsonfields.h"

namespace {
// The files of one message; a group message's files carry no message id.
QList<tagChatAttachment> ReadAttachments(const Json::Value& message, const QString& chatid)
{
    // The chatid comes from the caller and is not looked up in the message, so each caller decides
    // whether its files are tied to a message.
    QList<tagChatAttachment> files;
    for (const Json::Value* f : GetObjects(message, "attachfiles")) {
        tagChatAttachment a;
        a.chatid = chatid;
        a.checkstr = GetText(*f, "checkstr");
        a.filename = GetText(*f, "filename");
        a.resid = GetText(*f, "resid");
        // Read as 64 bits, so a size above 2147483647 still fits.
        a.size = GetInt64(*f, "size");
        a.flag = GetInt(*f, "flag");
        files << a;
    }
    return files;
}

// The fields both kinds of message carry.
template <class M>
void ReadMessage(const Json::Value& v, M& m)
{
    // A template because the two message records are separate types; M has to offer all seven
    // fields under these names. The chatid is the Required key, not the numeric id.
    m.id = GetInt(v, "id");
    m.chatid = GetText(v, "chatid", ReplyKey::Required);
    m.remark = GetText(v, "remark");
    m.chatdate = GetInt64(v, "chatdate");
    m.chattype = GetInt(v, "chattype");
    m.chatobj = GetInt(v, "chatobj");
    m.timestamp = GetInt64(v, "timestamp");
}
}  // namespace

TEnumChatMethod::TEnumChatMethod() : TMethodOf(QStringLiteral("enumchat"), QStringLiteral("chats"))
{}

void TEnumChatMethod::Fill(Json::Value& r, const tagEnumChatParam& p)
{
    Put(r, "pageno", p.pageno);
    Put(r, "countperpage", p.countperpage);
    Put(r, "senderuserid", p.senderuserid);
    Put(r, "flag", p.flag);
    Put(r, "startid", p.startid);
}

std::unique_ptr<tagEnumChatParam> TEnumChatMethod::Parse(const Json::Value& v)
{
    auto r = std::make_unique<tagEnumChatParam>();
    // Must come before the files are read, since it sets the chatid that is passed on to them.
    ReadMessage(v, *r);
    r->generalid = GetText(v, "generalid");
    r->attachfiles = ReadAttachments(v, r->chatid);
    // Counted from the files actually read and not taken from the reply, so it agrees with the
    // list: two files give 2, none gives 0.
    r->attachcount = int(r->attachfiles.size());
    return r;
}

TEnumGroupChatMethod::TEnumGroupChatMethod() : TMethodOf(QStringLiteral("enumgroupchat"), QStringLiteral("chats"))
{}

void TEnumGroupChatMethod::Fill(Json::Value& r, const tagEnumGroupChatParam& p)
{
    Put(r, "pageno", p.pageno);
    Put(r, "countperpage", p.countperpage);
    // The value is always groupid; isdepart only picks the key. A groupid of "9" goes out as
    // "departid" when isdepart is 1 and as "groupid" when it is 0.
    Put(r, p.isdepart != 0 ? "departid" : "groupid", p.groupid);
    Put(r, "flag", p.flag);
    Put(r, "startid", p.startid);
}

std::unique_ptr<tagEnumGroupChatParam> TEnumGroupChatMethod::Parse(const Json::Value& v)
{
    // Neither groupid nor isdepart is filled in, so the caller must remember which group or
    // department it asked about.
    auto r = std::make_unique<tagEnumGroupChatParam>();
    ReadMessage(v, *r);
    r->phototime = GetInt64(v, "phototime");
    r->senderid = GetText(v, "senderid");
    r->senderuserid = GetText(v, "senderuserid");
    r->s101 = GetText(v, "s101");
    r->s102 = GetText(v, "s102");
    r->sendertype = GetInt(v, "sendertype");
    r->contactcardid = GetText(v, "contactcardid");
    r->contactcard101 = GetText(v, "contactcard101");
    // Only the files go without an id; the message keeps its own in r->chatid.
    r->attachfiles = ReadAttachments(v, QString());
    r->attachcount = int(r->attachfiles.size());
    return r;
}

TGetChatSoureinfoMethod::TGetChatSoureinfoMethod() : TMethodOf(QStringLiteral("getchatsoureinfo"), QString())
{}

void TGetChatSoureinfoMethod::Fill(Json::Value& r, const tagGetChatSoureinfoParam& p)
{
    Put(r, "chatfromid", p.chatfromid);
    Put(r, "sendertype", p.sendertype);
}

std::unique_ptr<tagGetChatSoureinfoParam> TGetChatSoureinfoMethod::Parse(const Json::Value& v)
{
    // One record serves a card as well as a group, and no key is read as Required. A field may
    // therefore be unset, and the ids that were sent are not repeated.
    auto r = std::make_unique<tagGetChatSoureinfoParam>();
    r->cardid = GetText(v, "cardid");
    r->s101 = GetText(v, "s101");
    r->s102 = GetText(v, "s102");
    r->memlevel = GetInt(v, "memlevel");
    r->groupno = GetText(v, "groupno");
    r->flag = GetInt(v, "flag");
    r->grouptype = GetInt(v, "grouptype");
    return r;
}

TUploadfileMethod::TUploadfileMethod() : TMethodOf(QStringLiteral("uploadfile"), QString())
{}

void TUploadfileMethod::Fill(Json::Value& r, const tagUploadfileParam& p)
{
    Put(r, "filename", p.filename);
    Put(r, "checkstr", p.checkstr);
    Put(r, "checkdata1", p.checkdata1);
    Put(r, "checkdata2", p.checkdata2);
}

std::unique_ptr<tagUploadfileParam> TUploadfileMethod::Parse(const Json::Value& v)
{
    // Holds only what the service answers. The file name and check values stay in the request
    // record, which the caller needs to keep for the transfer.
    auto r = std::make_unique<tagUploadfileParam>();
    r->resid = GetText(v, "resid", ReplyKey::Required);
    // An offset into the file, read as 64 bits so that it can lie beyond 2147483647.
    r->startpos = GetInt64(v, "startpos");
    r->linkcode = GetText(v, "linkcode");
    return r;
}
