#pragma once
#include <json/value.h>
#include <string_view>

// Parses JSON text from outside (server replies, frames, stored messages). Comments are
// allowed as the service's reader allows them; nesting is bounded by jsoncpp's stack limit.
// Never throws: a text that does not parse, or that jsoncpp rejects with an exception,
// gives false and leaves *out null. A \u escape of half a surrogate pair without its other
// half reads as U+FFFD instead of failing the whole text.
bool ParseJson(std::string_view text, Json::Value* out);

// Member `key` of `obj` when `obj` is an object and holds it; nullptr otherwise. Unlike
// Value::operator[], this never asserts on a value of another type.
const Json::Value* JsonMember(const Json::Value& obj, std::string_view key);

// The member's string, or "" when it is missing or not a string.
std::string JsonMemberString(const Json::Value& obj, std::string_view key);

// The member as an integer when it is a number (or bool) that fits; `def` otherwise
// (missing, null, a string, an array, out of range).
int JsonMemberInt(const Json::Value& obj, std::string_view key, int def = 0);
long long JsonMemberInt64(const Json::Value& obj, std::string_view key, long long def = 0);
