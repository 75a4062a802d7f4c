#pragma once
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <memory>

// Parsers of the chat and system messages the server pushes (and of the history answers,
// which use the same layouts). Each Parse takes the whole frame, header included, and
// returns a new record, or nullptr when the frame is malformed: shorter than its required
// part, a negative length, or a length that runs past the end of the frame. No parser
// reads a byte outside the frame.
//
// Every push starts with the common part the dispatch reads itself: offset 9, 40-byte chat
// id; offset 49, int32 sequence value. The parsers start at offset 53. Fixed-width texts end
// at their first NUL; all texts are UTF-8. An optional field is read only when it lies
// wholly inside the frame; otherwise it is skipped and the next field is tried at the same
// offset. A card JSON that does not parse leaves cardId and senderName empty.

constexpr int kPushBodyOffset = 53;

// The chat object of a stored message: 0 (own) only when the logged-in user sent it, else 1.
// The frame's own byte is not trusted for this: a wrong one would show another person's words
// as the user's.
int ChatObjOfSender(const QString& senderId);

// 21001, 21101
struct tagParseRecvPersonParam {
    std::int32_t chatType = 0;  // the byte's value
    QString senderId;
    QString cardId;
    QString senderName;
    std::int64_t chatDate = 0;  // ms since 1970
    std::int32_t chatObj = 0;   // the byte's value
    QString content;            // the whole content JSON
};

// 21007, 21008
struct tagParseRecvCompanyParam : tagParseRecvPersonParam {
    QString companyId;
};

// 21003
struct tagParseRecvFixGroupParam {
    QString senderId;
    QString cardId;
    QString senderName;
    std::int64_t chatDate = 0;
    std::int32_t chatObj = 0;
    QString content;
    QString groupId;
};

// 21002
struct tagParseRecvGroupParam : tagParseRecvFixGroupParam {
    QString extraId;  // a second optional id after the group id; not stored
};

// 21004
struct tagParseRecvSystemtoperParam {
    QString id1;
    QString id2;
    std::int32_t msgType = 0;
    std::int64_t chatDate = 0;
    std::int32_t companyCount = 0;
};

// 21005
struct tagParseRecvSystoGroupParam {
    QString groupId;
    std::int64_t chatDate = 0;
    QString id1;  // the sender's id; a push without it is dropped
    std::int32_t msgType = 0;
    QString content;  // plain text
};

class TTcpBaseRecvParse {
public:
    // The string member `key` of the JSON text, or "" when the text does not parse, the
    // member is missing or it is not a string.
    // The parsers read whole replies; none needs one member alone yet.
    static QString JsonGetString(const QString& json, const char* key);
};

// Layout from 53: chat type (1), sender id (40), chat time (int64), chat object (1),
// t (int32), content (t); then optional u (int32) and, when u > 0, the card JSON
// {"cardid":..,"s101":..} (u bytes). Required: 107 + t bytes.
class TTcpRecvParsePerson : public TTcpBaseRecvParse {
public:
    std::unique_ptr<tagParseRecvPersonParam> Parse(QByteArrayView frame) const;
};

// As the person push, then a 40-byte company id right after the content (required:
// 147 + t bytes), then the optional u and card JSON.
class TTcpRecvParseCompany : public TTcpBaseRecvParse {
public:
    std::unique_ptr<tagParseRecvCompanyParam> Parse(QByteArrayView frame) const;
};

// Layout from 53: sender id (40), chat time (int64), chat object (1), t, content; then
// optional group id (40), optional u, card JSON. Required: 106 + t bytes.
class TTcpRecvParseFixGroup : public TTcpBaseRecvParse {
public:
    std::unique_ptr<tagParseRecvFixGroupParam> Parse(QByteArrayView frame) const;
};

// As the fixed-group push, with a second optional 40-byte id after the group id.
class TTcpRecvParseGroup : public TTcpBaseRecvParse {
public:
    std::unique_ptr<tagParseRecvGroupParam> Parse(QByteArrayView frame) const;
};

// Layout from 53: 40 skipped bytes, time (int64), j (int32), JSON object (j bytes) with
// "id1", "id2" (strings), "msgtype", "companycount" (integers; another type counts as 0).
// Required: 105 + j bytes; JSON that is not an object gives nullptr.
class TTcpRecvParseSystemtoper : public TTcpBaseRecvParse {
public:
    std::unique_ptr<tagParseRecvSystemtoperParam> Parse(QByteArrayView frame) const;
};

// Layout from 53: time (int64), j (int32), JSON object (j bytes) with "id1", "msgtype",
// "content", then the 40-byte group id. Required: 105 + j bytes; no "id1" gives nullptr.
class TTcpRecvParseSystoGroup : public TTcpBaseRecvParse {
public:
    std::unique_ptr<tagParseRecvSystoGroupParam> Parse(QByteArrayView frame) const;
};
