/*
 * Reads members whose JSON type must match exactly, with no conversion: a number under a text key
 * gives "", not its digits. A mismatch is told through ReplyKeyOfOtherType, which throws for a
 * Created key of a success.
 */
#include "service/base/jsontypedfields.h"

#include "service/base/jsonfields.h"

QString GetStringOnly(const Json::Value& item, const char* key, ReplyKey use)
{
    const Json::Value* v = ReplyMember(item, key, use);
    if (!v || v->isNull())
        return {};
    if (!v->isString()) {
        ReplyKeyOfOtherType(key, use);
        return {};
    }
    return QString::fromStdString(v->asString());
}

const Json::Value* GetArrayMember(const Json::Value& item, const char* key, ReplyKey use)
{
    const Json::Value* v = ReplyMember(item, key, use);
    if (!v || v->isNull())
        return nullptr;
    if (!v->isArray()) {
        ReplyKeyOfOtherType(key, use);
        return nullptr;
    }
    return v;
}

void PutArrayIfGiven(Json::Value& request, const char* key, const std::optional<QStringList>& values)
{
    // An unset optional leaves the key out, while an empty list still writes [], so the two stay
    // distinct in the request.
    if (values)
        PutArray(request, key, *values);
}
