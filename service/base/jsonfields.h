#pragma once
#include <QString>
#include <QStringList>
#include <json/value.h>

#include "service/base/replykeys.h"

#include <cstdint>
#include <vector>

// The few ways a method writes its request members and reads its reply keys. Texts go
// out as UTF-8; ids and times that are 64-bit as 64-bit numbers.
void Put(Json::Value& request, const char* key, const QString& value);
void Put(Json::Value& request, const char* key, int value);
void Put(Json::Value& request, const char* key, std::int64_t value);
// Only when the text is not empty.
void PutIfNotEmpty(Json::Value& request, const char* key, const QString& value);
// An array of texts, written even when empty ([]).
void PutArray(Json::Value& request, const char* key, const QStringList& values);
// An array of texts, written only when it has entries.
void PutArrayIfSet(Json::Value& request, const char* key, const QStringList& values);

// Reply keys, each read as its method needs it (`use`, replykeys.h): a key the answer lacks is
// logged once per method and key unless it is Optional, and refuses the answer when it is
// Required. A missing key, or a null one that is not Required, gives ""/0/an empty list. A key
// of a type the field cannot take (an object for a text, a text for a number) throws
// Json::LogicError. Either refusal fails the whole request as an unreadable answer.
QString GetText(const Json::Value& item, const char* key, ReplyKey use = ReplyKey::Expected);
int GetInt(const Json::Value& item, const char* key, ReplyKey use = ReplyKey::Expected);
std::int64_t GetInt64(const Json::Value& item, const char* key, ReplyKey use = ReplyKey::Expected);
QStringList GetList(const Json::Value& item, const char* key, ReplyKey use = ReplyKey::Expected);
// The list without its null entries; none when the member is not an array (told as a key of
// another type).
QStringList GetListSkipNull(const Json::Value& item, const char* key, ReplyKey use = ReplyKey::Expected);
// A text, except that the integer 0 (which some replies send for "no value") leaves "".
QString GetTextNotInt0(const Json::Value& item, const char* key, ReplyKey use = ReplyKey::Expected);
// The entries of an array member, null entries skipped; none when the member is missing,
// empty or not an array (told as a key of another type).
std::vector<const Json::Value*> GetObjects(const Json::Value& item, const char* key, ReplyKey use = ReplyKey::Expected);
