#pragma once
#include <QString>
#include <QStringList>
#include <json/value.h>

#include "service/base/replykeys.h"

#include <optional>

// Field helpers for members whose absence or type matters. A key the answer lacks, or holds with
// a value of another type, is told as `use` asks (replykeys.h).

// A text only when the key holds a JSON string; any other value leaves "" (it throws only as a
// Created key).
QString GetStringOnly(const Json::Value& item, const char* key, ReplyKey use = ReplyKey::Expected);
// The member when it is an array (entries of any kind, nulls included); null when it is
// missing, null or of another type.
const Json::Value* GetArrayMember(const Json::Value& item, const char* key, ReplyKey use = ReplyKey::Expected);
// An array of texts, written only when the list is given (an empty list writes []).
void PutArrayIfGiven(Json::Value& request, const char* key, const std::optional<QStringList>& values);
