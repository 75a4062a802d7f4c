#include "core/json/wirejson.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <tuple>
#include <vector>

namespace {

// The length of the well-formed UTF-8 sequence at `p` (lead byte 0x80 or above), or 0 with
// `bad` set to the length of its maximal ill-formed prefix: the bytes that one U+FFFD stands
// for, as Unicode recommends and Python's "replace" decoder does.
int Utf8SequenceLength(const unsigned char* p, const unsigned char* end, int& bad)
{
    const unsigned char c = p[0];
    int length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        if (c == 0xE0)
            low = 0xA0;  // overlong
        else if (c == 0xED)
            high = 0x9F;  // surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        if (c == 0xF0)
            low = 0x90;  // overlong
        else if (c == 0xF4)
            high = 0x8F;  // above U+10FFFF
    } else {
        bad = 1;
        return 0;
    }
    for (int i = 1; i < length; ++i) {
        const bool fits = p + i < end && p[i] >= (i == 1 ? low : 0x80) && p[i] <= (i == 1 ? high : 0xBF);
        if (!fits) {
            bad = i;
            return 0;
        }
    }
    return length;
}

// Bytes that are not UTF-8 (a reply echoed back, a text cut mid-character) become U+FFFD,
// so the request stays valid JSON.
void AppendString(std::string& out, const char* begin, const char* end)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    static constexpr char kReplacement[] = "\xEF\xBF\xBD";
    out += '"';
    const auto* const last = reinterpret_cast<const unsigned char*>(end);
    const auto* p = reinterpret_cast<const unsigned char*>(begin);
    const auto* run = p;
    const auto flush = [&] { out.append(reinterpret_cast<const char*>(run), reinterpret_cast<const char*>(p)); };
    while (p != last) {
        const unsigned char c = *p;
        if (c >= 0x80) {
            int bad = 0;
            if (const int length = Utf8SequenceLength(p, last, bad)) {
                p += length;
                continue;
            }
            flush();
            out += kReplacement;
            p += bad;
            run = p;
            continue;
        }
        if (c >= 0x20 && c != '"' && c != '\\') {
            ++p;
            continue;
        }
        flush();
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
        run = ++p;
    }
    flush();
    out += '"';
}

// `text` with each ill-formed sequence replaced by U+FFFD, as AppendString writes it.
std::string WellFormedUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    const auto* const last = reinterpret_cast<const unsigned char*>(text.data() + text.size());
    for (const auto* p = reinterpret_cast<const unsigned char*>(text.data()); p != last;) {
        int bad = 0;
        const int length = *p < 0x80 ? 1 : Utf8SequenceLength(p, last, bad);
        if (length) {
            out.append(reinterpret_cast<const char*>(p), length);
            p += length;
        } else {
            out += "\xEF\xBF\xBD";
            p += bad;
        }
    }
    return out;
}

template <typename T>
void AppendNumber(std::string& out, T value)
{
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, res.ptr);
}

void AppendDouble(std::string& out, double value)
{
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    std::string_view text(buf, res.ptr - buf);
    out += text;
    // A whole number keeps a fraction so that readers take it back as a double.
    if (text.find_first_of(".e") == std::string_view::npos)
        out += ".0";
}

void AppendValue(std::string& out, const Json::Value& v)
{
    switch (v.type()) {
    case Json::nullValue: out += "null"; break;
    case Json::intValue: AppendNumber(out, v.asLargestInt()); break;
    case Json::uintValue: AppendNumber(out, v.asLargestUInt()); break;
    case Json::realValue: AppendDouble(out, v.asDouble()); break;
    case Json::booleanValue: out += v.asBool() ? "true" : "false"; break;
    case Json::stringValue: {
        const char* b = nullptr;
        const char* e = nullptr;
        v.getString(&b, &e);
        AppendString(out, b, e);
        break;
    }
    case Json::arrayValue: {
        out += '[';
        for (Json::ArrayIndex i = 0; i < v.size(); ++i) {
            if (i)
                out += ',';
            AppendValue(out, v[i]);
        }
        out += ']';
        break;
    }
    case Json::objectValue: {
        // Sorted by the key as written rather than trusting the container's order: the wire
        // order is unsigned byte order, which std::string comparison gives. Ill-formed keys
        // are written with U+FFFD, so two keys can become one; a reader keeps only one of
        // them, and which one differs between readers: the key that was well-formed (else the
        // lowest in byte order) is written, the others are left out.
        struct Member {
            std::string key;
            bool repaired;
            std::string_view original;
            Json::ValueConstIterator it;
        };
        std::vector<Member> members;
        members.reserve(v.size());
        for (auto it = v.begin(); it != v.end(); ++it) {
            const char* e = nullptr;
            const char* b = it.memberName(&e);
            const std::string_view original(b, e - b);
            std::string key = WellFormedUtf8(original);
            const bool repaired = key != original;
            members.push_back({std::move(key), repaired, original, it});
        }
        std::sort(members.begin(), members.end(), [](const Member& a, const Member& b) {
            return std::tie(a.key, a.repaired, a.original) < std::tie(b.key, b.repaired, b.original);
        });
        out += '{';
        const std::string* previous = nullptr;
        for (const auto& m : members) {
            if (previous && *previous == m.key)
                continue;
            if (previous)
                out += ',';
            previous = &m.key;
            AppendString(out, m.key.data(), m.key.data() + m.key.size());
            out += ':';
            AppendValue(out, *m.it);
        }
        out += '}';
        break;
    }
    }
}

}  // namespace

std::string WriteWireJson(const Json::Value& value)
{
    std::string out;
    out.reserve(64);
    AppendValue(out, value);
    out += '\n';
    return out;
}

std::string WireRequestBody(const Json::Value& value)
{
    if (value.isNull())
        return {};
    if ((value.isObject() || value.isArray()) && value.empty())
        return {};
    return WriteWireJson(value);
}
