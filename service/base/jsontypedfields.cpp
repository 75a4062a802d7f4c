#include "service/base/jsontypedfields.h"

#include "core/json/jsonparse.h"
#include "service/base/jsonfields.h"

QString GetStringOnly(const Json::Value& item, const char* key)
{
    const Json::Value* v = JsonMember(item, key);
    return v && v->isString() ? QString::fromStdString(v->asString()) : QString();
}

const Json::Value* GetArrayMember(const Json::Value& item, const char* key)
{
    const Json::Value* v = JsonMember(item, key);
    return v && v->isArray() ? v : nullptr;
}

void PutArrayIfGiven(Json::Value& request, const char* key, const std::optional<QStringList>& values)
{
    if (values)
        PutArray(request, key, *values);
}
