/*
 * Moves values between C++ types and the JSON members of requests and replies. The writers replace
 * whatever stands under the key. The readers find their member through ReplyMember, which logs or
 * refuses an absent key as its use asks, then rely on jsoncpp's conversions, whose
 * Json::LogicError passes on to the caller. PresentArray serves the list readers that take a wrong
 * type as no entries instead of throwing.
 */
#include "service/base/jsonfields.h"

namespace {
const Json::Value* Present(const Json::Value& item, const char* key, ReplyKey use)
{
    // ReplyMember comes first, so a null is told as its use asks before it is folded into "absent"
    // here.
    const Json::Value* v = ReplyMember(item, key, use);
    return v && !v->isNull() ? v : nullptr;
}

// The member when it is an array; a value of another type is told, and read as none.
const Json::Value* PresentArray(const Json::Value& item, const char* key, ReplyKey use)
{
    const Json::Value* v = Present(item, key, use);
    if (v && !v->isArray()) {
        // This throws for a Created key of a success; otherwise the caller goes on with an empty
        // list.
        ReplyKeyOfOtherType(key, use);
        return nullptr;
    }
    return v;
}

Json::Value Utf8(const QString& s)
{
    return Json::Value(s.toStdString());
}
}  // namespace

void Put(Json::Value& request, const char* key, const QString& value)
{
    request[key] = Utf8(value);
}

void Put(Json::Value& request, const char* key, int value)
{
    request[key] = Json::Value(value);
}

void Put(Json::Value& request, const char* key, std::int64_t value)
{
    request[key] = Json::Value(Json::Int64(value));
}

void PutIfNotEmpty(Json::Value& request, const char* key, const QString& value)
{
    if (!value.isEmpty())
        Put(request, key, value);
}

void PutArray(Json::Value& request, const char* key, const QStringList& values)
{
    Json::Value list(Json::arrayValue);
    for (const QString& v : values)
        list.append(Utf8(v));
    request[key] = std::move(list);
}

void PutArrayIfSet(Json::Value& request, const char* key, const QStringList& values)
{
    if (!values.isEmpty())
        PutArray(request, key, values);
}

QString GetText(const Json::Value& item, const char* key, ReplyKey use)
{
    const Json::Value* v = Present(item, key, use);
    if (!v)
        return {};
    // A text is read where it lies: a list of thousands makes no copy of each first.
    const char* begin = nullptr;
    const char* end = nullptr;
    // The length comes from the two pointers, so a text with an embedded zero character is not cut
    // short.
    if (v->isString() && v->getString(&begin, &end))
        return QString::fromUtf8(begin, qsizetype(end - begin));
    // A number or boolean becomes its text, 42 giving "42"; an array or object throws.
    return QString::fromStdString(v->asString());
}

int GetInt(const Json::Value& item, const char* key, ReplyKey use)
{
    const Json::Value* v = Present(item, key, use);
    // asInt also throws for a number outside the range of int, so a large id needs GetInt64.
    return v ? v->asInt() : 0;
}

std::int64_t GetInt64(const Json::Value& item, const char* key, ReplyKey use)
{
    const Json::Value* v = Present(item, key, use);
    return v ? std::int64_t(v->asInt64()) : 0;
}

QStringList GetList(const Json::Value& item, const char* key, ReplyKey use)
{
    QStringList out;
    if (const Json::Value* v = Present(item, key, use)) {
        if (!v->isArray())
            throw Json::LogicError(std::string(key) + " is not a list");
        // Null entries keep their place as "": ["a", null] gives two texts here, but one in
        // GetListSkipNull.
        for (const Json::Value& entry : *v)
            out << QString::fromStdString(entry.asString());
    }
    return out;
}

QStringList GetListSkipNull(const Json::Value& item, const char* key, ReplyKey use)
{
    QStringList out;
    if (const Json::Value* v = PresentArray(item, key, use)) {
        for (const Json::Value& entry : *v)
            if (!entry.isNull())
                out << QString::fromStdString(entry.asString());
    }
    return out;
}

QString GetTextNotInt0(const Json::Value& item, const char* key, ReplyKey use)
{
    const Json::Value* v = Present(item, key, use);
    // Only a number counts as "no value" here: 0 gives "", while the text "0" stays "0".
    if (!v || (v->isIntegral() && v->asLargestInt() == 0))
        return {};
    return QString::fromStdString(v->asString());
}

std::vector<const Json::Value*> GetObjects(const Json::Value& item, const char* key, ReplyKey use)
{
    std::vector<const Json::Value*> out;
    if (const Json::Value* v = PresentArray(item, key, use)) {
        // The pointers lead into `item`, so they hold only while it lives unchanged. Entries are
        // not checked to be objects.
        for (const Json::Value& entry : *v)
            if (!entry.isNull())
                out.push_back(&entry);
    }
    return out;
}
