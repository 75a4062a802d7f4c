#include "service/base/replylist.h"

namespace {

struct Span {
    size_t begin = 0;
    size_t end = 0;
};

// A forward scan over JSON text that only finds where values begin and end; the parser judges
// every text it hands on.
class Scan {
public:
    Scan(std::string_view text, size_t pos) : text_(text), pos_(pos) {}

    void SkipSpace()
    {
        while (pos_ < text_.size()
               && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' || text_[pos_] == '\r'))
            ++pos_;
    }
    bool Take(char c)
    {
        SkipSpace();
        if (pos_ >= text_.size() || text_[pos_] != c)
            return false;
        ++pos_;
        return true;
    }
    // A string without escapes, as keys are written; false for any other.
    bool PlainString(std::string_view* out)
    {
        if (!Take('"'))
            return false;
        const size_t start = pos_;
        while (pos_ < text_.size() && text_[pos_] != '"') {
            if (text_[pos_] == '\\')
                return false;
            ++pos_;
        }
        if (pos_ >= text_.size())
            return false;
        *out = text_.substr(start, pos_ - start);
        ++pos_;
        return true;
    }
    // One value of any depth, from the next non-blank character; false where none can start
    // or it does not end.
    bool SkipValue(Span* value)
    {
        SkipSpace();
        value->begin = pos_;
        if (pos_ >= text_.size())
            return false;
        const char first = text_[pos_];
        bool ok = true;
        if (first == '"')
            ok = SkipString();
        else if (first == '{' || first == '[')
            ok = SkipNested();
        else if (IsDelimiter(first))
            ok = false;
        else
            while (pos_ < text_.size() && !IsDelimiter(text_[pos_]))
                ++pos_;
        value->end = pos_;
        return ok;
    }

private:
    static bool IsDelimiter(char c)
    {
        return c == ',' || c == ':' || c == '{' || c == '}' || c == '[' || c == ']' || c == '"' || c == '/' || c == ' '
            || c == '\t' || c == '\n' || c == '\r';
    }
    bool SkipString()
    {
        for (++pos_; pos_ < text_.size(); ++pos_) {
            if (text_[pos_] == '\\')
                ++pos_;
            else if (text_[pos_] == '"')
                break;
        }
        if (pos_ >= text_.size())
            return false;
        ++pos_;
        return true;
    }
    // Brackets are only counted: a value whose kinds do not match is no JSON, and the parser
    // refuses it where it lands.
    bool SkipNested()
    {
        int depth = 0;
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == '"') {
                if (!SkipString())
                    return false;
                continue;
            }
            if (c == '/')
                return false;  // a comment: left to the parser
            ++pos_;
            if (c == '{' || c == '[')
                ++depth;
            else if ((c == '}' || c == ']') && --depth == 0)
                return true;
        }
        return false;
    }

    std::string_view text_;
    size_t pos_;
};

// Calls onMember(key, value span) for each member of the object at `at`; false when the object
// does not scan or onMember refuses.
template <class OnMember>
bool ScanObject(std::string_view text, size_t at, OnMember onMember)
{
    Scan scan(text, at);
    if (!scan.Take('{'))
        return false;
    if (scan.Take('}'))
        return true;
    do {
        std::string_view key;
        Span value;
        if (!scan.PlainString(&key) || !scan.Take(':') || !scan.SkipValue(&value) || !onMember(key, value))
            return false;
    } while (scan.Take(','));
    return scan.Take('}');
}

// Keeps the value of `wanted`; false when it comes a second time.
bool MemberOnce(std::string_view key, std::string_view wanted, Span value, Span* found)
{
    if (key != wanted)
        return true;
    if (found->end != 0)
        return false;
    *found = value;
    return true;
}

char FirstOf(std::string_view text, Span span)
{
    return span.end > span.begin ? text[span.begin] : '\0';
}

}  // namespace

std::optional<TReplyList> SplitReplyList(std::string_view reply, std::string_view listKey)
{
    Span returnValue;
    bool batch = false;
    const bool scanned = ScanObject(reply, 0, [&](std::string_view key, Span value) {
        batch = batch || key == "returns";
        return MemberOnce(key, "returnValue", value, &returnValue);
    });
    if (!scanned || batch || returnValue.end == 0)
        return std::nullopt;

    Span list;
    if (FirstOf(reply, returnValue) == '[') {
        list = returnValue;
    } else if (!listKey.empty() && FirstOf(reply, returnValue) == '{') {
        const bool members = ScanObject(reply, returnValue.begin, [&](std::string_view key, Span member) {
            return MemberOnce(key, listKey, member, &list);
        });
        if (!members || FirstOf(reply, list) != '[')
            return std::nullopt;
    } else {
        return std::nullopt;
    }

    TReplyList split;
    Scan items(reply.substr(0, list.end), list.begin);
    items.Take('[');
    if (!items.Take(']')) {
        do {
            Span item;
            if (!items.SkipValue(&item))
                return std::nullopt;
            split.items.push_back(reply.substr(item.begin, item.end - item.begin));
        } while (items.Take(','));
        if (!items.Take(']'))
            return std::nullopt;
    }
    split.rest.reserve(reply.size() - (list.end - list.begin) + 2);
    split.rest.append(reply.substr(0, list.begin)).append("[]").append(reply.substr(list.end));
    return split;
}
