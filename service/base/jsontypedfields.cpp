#include "service/base/jsontypedfields.h"

#include "service/base/jsonfields.h"

QString GetStringOnly(const Json::Value& item, const char* key, ReplyKey use)
{
    const Json::Value* v = ReplyMember(item, key, use);
    return v && v->isString() ? QString::fromStdString(v->asString()) : QString();
}

const Json::Value* GetArrayMember(const Json::Value& item, const char* key, ReplyKey use)
{
    const Json::Value* v = ReplyMember(item, key, use);
    return v && v->isArray() ? v : nullptr;
}

void PutArrayIfGiven(Json::Value& request, const char* key, const std::optional<QStringList>& values)
{
    if (values)
        PutArray(request, key, *values);
}
