#include "core/json/jsonparse.h"

#include <json/reader.h>

#include <exception>
#include <memory>
#include <string>
#include <string_view>

namespace {

std::unique_ptr<Json::CharReader> MakeReader()
{
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    return std::unique_ptr<Json::CharReader>(builder.newCharReader());
}

// The code unit of the four hex digits at text[at], or -1.
int Hex4(std::string_view text, size_t at)
{
    if (at + 4 > text.size())
        return -1;
    int unit = 0;
    for (size_t i = at; i < at + 4; ++i) {
        const char c = text[i];
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return -1;
        unit = unit * 16 + digit;
    }
    return unit;
}

bool IsHighHalf(int unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowHalf(int unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// jsoncpp refuses a whole text over one \uD800 without its low half, and turns a lone
// \uDC00 into bytes that are not UTF-8. Each such escape becomes \uFFFD, so one bad
// character costs only itself. True when `*mended` holds a changed copy of `text`.
bool MendLoneSurrogates(std::string_view text, std::string* mended)
{
    bool changed = false;
    size_t copied = 0;
    for (size_t i = text.find('\\'); i != std::string_view::npos && i + 1 < text.size(); i = text.find('\\', i)) {
        if (text[i + 1] != 'u') {
            i += 2;
            continue;
        }
        const int unit = Hex4(text, i + 2);
        const size_t next = i + 6;
        if (!IsHighHalf(unit) && !IsLowHalf(unit)) {
            i += 2;
            continue;
        }
        if (IsHighHalf(unit) && next + 1 < text.size() && text[next] == '\\' && text[next + 1] == 'u'
            && IsLowHalf(Hex4(text, next + 2))) {
            i = next + 6;
            continue;
        }
        if (!changed) {
            mended->clear();
            mended->reserve(text.size());
            changed = true;
        }
        mended->append(text.substr(copied, i - copied));
        mended->append("\\uFFFD");
        copied = next;
        i = next;
    }
    if (changed)
        mended->append(text.substr(copied));
    return changed;
}

}  // namespace

bool ParseJson(std::string_view text, Json::Value* out)
{
    *out = Json::Value();
    std::string mended;
    if (MendLoneSurrogates(text, &mended))
        text = mended;
    // One reader per thread: building one costs more than parsing a short chat text.
    thread_local std::unique_ptr<Json::CharReader> reader = MakeReader();
    try {
        Json::Value value;
        if (!reader->parse(text.data(), text.data() + text.size(), &value, nullptr))
            return false;
        *out = std::move(value);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

const Json::Value* JsonMember(const Json::Value& obj, std::string_view key)
{
    if (!obj.isObject())
        return nullptr;
    return obj.find(key.data(), key.data() + key.size());
}

std::string JsonMemberString(const Json::Value& obj, std::string_view key)
{
    const Json::Value* v = JsonMember(obj, key);
    return v && v->isString() ? v->asString() : std::string();
}

int JsonMemberInt(const Json::Value& obj, std::string_view key, int def)
{
    const Json::Value* v = JsonMember(obj, key);
    if (!v || v->isNull() || !v->isConvertibleTo(Json::intValue))
        return def;
    return v->asInt();
}

long long JsonMemberInt64(const Json::Value& obj, std::string_view key, long long def)
{
    const Json::Value* v = JsonMember(obj, key);
    if (!v || !(v->isInt64() || v->isBool()))
        return def;
    return v->isBool() ? (v->asBool() ? 1 : 0) : v->asInt64();
}
