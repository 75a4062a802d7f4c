/*
 * Turns pushed frames into records by reading fields at offsets counted from the start of the
 * frame. Chat pushes share ReadChatHead, which returns the offset where the variable content ends,
 * and the later fields are found from there; system pushes have fixed offsets up to a counted JSON
 * object. Every read goes through FrameReader, whose empty result for a field outside the frame
 * becomes nullptr for a required field and a skip for an optional one. The records hold QString
 * copies, so they do not depend on the frame's buffer afterwards.
 */
#include "message/recvparse.h"

#include "core/data/userinfo.h"
#include "core/json/jsonparse.h"
#include "message/tcpframe.h"

#include <type_traits>

namespace {

QString Text(QByteArrayView utf8)
{
    return QString::fromUtf8(utf8);
}
QString Text(const std::string& utf8)
{
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

// Hands the bytes to the parser as a view with an explicit length, so the text needs no
// terminating NUL.
bool ParseView(QByteArrayView text, Json::Value* root)
{
    return ParseJson(std::string_view(text.data(), size_t(text.size())), root);
}

// A variable text at `at`: int32 count, then the bytes. Nothing when the count is
// negative or the bytes run past the frame.
std::optional<QByteArrayView> CountedText(const FrameReader& r, qint64 at)
{
    // The sign is checked here, before the count is used as a width. A count of 0 is valid and
    // stands for an empty text.
    auto n = r.Int32(at);
    if (!n || *n < 0)
        return std::nullopt;
    return r.Bytes(at + 4, *n);
}

// The optional card text at `at`. False when the frame is malformed there.
bool ReadCardTail(const FrameReader& r, qint64 at, QString* cardId, QString* senderName)
{
    // Fewer than 4 bytes left and a count of 0 both mean success with the outputs untouched. Once
    // a nonzero count is there, it must be positive and its bytes must fit, or the whole push is
    // rejected.
    auto u = r.Int32(at);
    if (!u || *u == 0)
        return true;  // absent, or no card
    if (*u < 0)
        return false;
    auto card = r.Bytes(at + 4, *u);
    if (!card)
        return false;
    Json::Value root;
    if (ParseView(*card, &root)) {
        *cardId = Text(JsonMemberString(root, "cardid"));
        *senderName = Text(JsonMemberString(root, "s101"));
    }
    return true;
}

// From `at`: sender id, chat time, chat object, counted content. Fills the record and
// returns the offset after the content.
template <typename Rec>
std::optional<qint64> ReadChatHead(const FrameReader& r, qint64 at, Rec* rec)
{
    // The sender takes 40 bytes, the time 8 and the object 1, so the content count is at +49 and
    // the content at +53. For a group push starting at 53 with 10 bytes of content, the returned
    // offset is 53 + 53 + 10 = 116.
    auto sender = r.FixedText(at, 40);
    auto date = r.Int64(at + 40);
    auto obj = r.UInt8(at + 48);
    auto content = CountedText(r, at + 49);
    // The record is filled after all four reads have succeeded, so a failed head leaves it
    // unchanged.
    if (!sender || !date || !obj || !content)
        return std::nullopt;
    rec->senderId = Text(*sender);
    rec->chatDate = *date;
    rec->chatObj = *obj;
    rec->content = Text(*content);
    return at + 53 + content->size();
}

// Shared by the fixed-group and group pushes. An optional id is recognised by room alone: if 40
// bytes remain, they are taken as the id. With 10 bytes of content the head ends at 116, so a
// 160-byte frame has its group id at 116 and the card count at 156, while a 120-byte frame has no
// group id and its card count at 116.
template <typename Rec>
std::unique_ptr<Rec> ParseGroupLike(QByteArrayView frame)
{
    FrameReader r(frame);
    auto rec = std::make_unique<Rec>();
    auto at = ReadChatHead(r, kPushBodyOffset, rec.get());
    if (!at)
        return nullptr;
    qint64 cursor = *at;
    if (auto group = r.FixedText(cursor, 40)) {
        rec->groupId = Text(*group);
        cursor += 40;
    }
    // Must be decided at compile time, because the fixed-group record has no extraId member and a
    // plain if would not compile for it.
    if constexpr (std::is_same_v<Rec, tagParseRecvGroupParam>) {
        if (auto extra = r.FixedText(cursor, 40)) {
            rec->extraId = Text(*extra);
            cursor += 40;
        }
    }
    if (!ReadCardTail(r, cursor, &rec->cardId, &rec->senderName))
        return nullptr;
    return rec;
}

// The JSON object of a system push; nothing when it does not parse or is not an object.
std::optional<Json::Value> SystemJson(QByteArrayView text)
{
    Json::Value root;
    // The object test keeps valid JSON such as an array or a bare number away from the member
    // lookups in the callers.
    if (!ParseView(text, &root) || !root.isObject())
        return std::nullopt;
    return root;
}

// Person and company pushes: the chat type byte, then the common chat head.
template <typename Rec>
std::optional<qint64> ReadPersonHead(const FrameReader& r, Rec* rec)
{
    // The type byte moves the chat head to offset 54, one further than in the group pushes.
    auto type = r.UInt8(kPushBodyOffset);
    if (!type)
        return std::nullopt;
    rec->chatType = *type;
    return ReadChatHead(r, kPushBodyOffset + 1, rec);
}

}  // namespace

QString TTcpBaseRecvParse::JsonGetString(const QString& json, const char* key)
{
    // Kept in a named variable because ParseView looks at these bytes without owning them.
    const QByteArray utf8 = json.toUtf8();
    Json::Value root;
    if (!ParseView(utf8, &root))
        return {};
    return Text(JsonMemberString(root, key));
}

std::unique_ptr<tagParseRecvPersonParam> TTcpRecvParsePerson::Parse(QByteArrayView frame) const
{
    FrameReader r(frame);
    auto rec = std::make_unique<tagParseRecvPersonParam>();
    auto at = ReadPersonHead(r, rec.get());
    if (!at || !ReadCardTail(r, *at, &rec->cardId, &rec->senderName))
        return nullptr;
    return rec;
}

std::unique_ptr<tagParseRecvCompanyParam> TTcpRecvParseCompany::Parse(QByteArrayView frame) const
{
    FrameReader r(frame);
    auto rec = std::make_unique<tagParseRecvCompanyParam>();
    auto at = ReadPersonHead(r, rec.get());
    if (!at)
        return nullptr;
    // Unlike the group id, the company id is required, so the card count has a fixed distance from
    // the content's end. With 10 bytes of content the id is at 117 and the count at 157.
    auto company = r.FixedText(*at, 40);
    if (!company)
        return nullptr;
    rec->companyId = Text(*company);
    if (!ReadCardTail(r, *at + 40, &rec->cardId, &rec->senderName))
        return nullptr;
    return rec;
}

std::unique_ptr<tagParseRecvFixGroupParam> TTcpRecvParseFixGroup::Parse(QByteArrayView frame) const
{
    return ParseGroupLike<tagParseRecvFixGroupParam>(frame);
}

std::unique_ptr<tagParseRecvGroupParam> TTcpRecvParseGroup::Parse(QByteArrayView frame) const
{
    return ParseGroupLike<tagParseRecvGroupParam>(frame);
}

std::unique_ptr<tagParseRecvSystemtoperParam> TTcpRecvParseSystemtoper::Parse(QByteArrayView frame) const
{
    FrameReader r(frame);
    // 40 bytes are skipped from 53, which puts the time at 93, the JSON count at 101 and the JSON
    // itself at 105.
    auto time = r.Int64(93);
    auto text = CountedText(r, 101);
    if (!time || !text)
        return nullptr;
    auto root = SystemJson(*text);
    if (!root)
        return nullptr;
    auto rec = std::make_unique<tagParseRecvSystemtoperParam>();
    rec->id1 = Text(JsonMemberString(*root, "id1"));
    rec->id2 = Text(JsonMemberString(*root, "id2"));
    rec->msgType = JsonMemberInt(*root, "msgtype");
    rec->companyCount = JsonMemberInt(*root, "companycount");
    rec->chatDate = *time;
    return rec;
}

std::unique_ptr<tagParseRecvSystoGroupParam> TTcpRecvParseSystoGroup::Parse(QByteArrayView frame) const
{
    FrameReader r(frame);
    auto time = r.Int64(53);
    auto text = CountedText(r, 61);
    if (!time || !text)
        return nullptr;
    // The JSON begins at 65, after the count at 61, and the group id follows it directly: 30 bytes
    // of JSON put the id at 95 to 134, so the frame needs at least 135 bytes.
    auto group = r.FixedText(65 + text->size(), 40);
    if (!group)
        return nullptr;
    auto root = SystemJson(*text);
    if (!root)
        return nullptr;
    auto rec = std::make_unique<tagParseRecvSystoGroupParam>();
    rec->id1 = Text(JsonMemberString(*root, "id1"));
    // Also rejects a push whose id1 is present but an empty string.
    if (rec->id1.isEmpty())
        return nullptr;
    rec->msgType = JsonMemberInt(*root, "msgtype");
    rec->content = Text(JsonMemberString(*root, "content"));
    rec->groupId = Text(*group);
    rec->chatDate = *time;
    return rec;
}

// Compares with the user id held in g_UserInfo at the moment of the call, so the answer depends on
// who is logged in then.
int ChatObjOfSender(const QString& senderId)
{
    return senderId == g_UserInfo.UserId() ? 0 : 1;
}
