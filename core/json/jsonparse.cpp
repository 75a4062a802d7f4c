#include "core/json/jsonparse.h"

#include <json/reader.h>

#include <exception>
#include <memory>

namespace {

std::unique_ptr<Json::CharReader> MakeReader() {
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    return std::unique_ptr<Json::CharReader>(builder.newCharReader());
}

}  // namespace

bool ParseJson(std::string_view text, Json::Value* out) {
    *out = Json::Value();
    // One reader per thread: building one costs more than parsing a short chat text.
    thread_local std::unique_ptr<Json::CharReader> reader = MakeReader();
    try {
        Json::Value value;
        if (!reader->parse(text.data(), text.data() + text.size(), &value, nullptr)) return false;
        *out = std::move(value);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

const Json::Value* JsonMember(const Json::Value& obj, std::string_view key) {
    if (!obj.isObject()) return nullptr;
    return obj.find(key.data(), key.data() + key.size());
}

std::string JsonMemberString(const Json::Value& obj, std::string_view key) {
    const Json::Value* v = JsonMember(obj, key);
    return v && v->isString() ? v->asString() : std::string();
}

int JsonMemberInt(const Json::Value& obj, std::string_view key, int def) {
    const Json::Value* v = JsonMember(obj, key);
    if (!v || v->isNull() || !v->isConvertibleTo(Json::intValue)) return def;
    return v->asInt();
}

long long JsonMemberInt64(const Json::Value& obj, std::string_view key, long long def) {
    const Json::Value* v = JsonMember(obj, key);
    if (!v || !(v->isInt64() || v->isBool())) return def;
    return v->isBool() ? (v->asBool() ? 1 : 0) : v->asInt64();
}
