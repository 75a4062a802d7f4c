#pragma once
// Answers of a broken or hostile service to a list read, scripted on the stand-in: each must end
// as a failure the list window tells with Retry, in bounded time, never as an empty list. And
// the answers of a service that leaves out an empty list or its total, which are an empty list.
#include "core/net/curltransport.h"
#include "core/net/httptransport.h"
#include "service/base/replycap.h"
#include "tests/common/standin.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>

struct HostileAnswer {
    const char* name;
    QJsonObject script;  // an admin "script" without its path
};

// The answers to a read of `path`, whose list is `listKey`.
inline QList<HostileAnswer> HostileAnswers(const QString& path, const QString& listKey)
{
    const auto listOf = [&](const QJsonValue& list) {
        return QJsonObject{
            {"reply", QJsonObject{{"returnCode", 0}, {"returnValue", QJsonObject{{"tcount", 3}, {listKey, list}}}}}};
    };
    return {
        {"trickle past the deadline", {{"trickle", 1.0}}},
        {"JSON nested 100000 deep", {{"raw", QString(100000, '[') + QString(100000, ']')}}},
        // The service's own answer, made one byte longer than a reply of its kind may be.
        {"reply cut at the cap", {{"length", double(MethodReplyCap(path) + 1)}}},
        {"redirect", {{"status", 302}, {"raw", ""}, {"headers", QJsonObject{{"Location", "/qo/" + path}}}}},
        {"malformed", {{"raw", R"({"returnCode":0,"returnValue":{"tcount":3,"list":[{"id":"X")"}}},
        {"a list that is a text", listOf("none")},
        {"a list that is a number", listOf(7)},
        {"a list that is an object", listOf(QJsonObject{{"id", "X"}})},
    };
}

// Successes without the list of `listKey`, its total, or both: an empty list.
inline QList<HostileAnswer> ListlessAnswers(const QString& listKey)
{
    const auto valued = [](const QJsonObject& value) {
        return QJsonObject{{"reply", QJsonObject{{"returnCode", 0}, {"returnValue", value}}}};
    };
    return {
        {"no list", valued({{"tcount", 0}})},
        {"no total", valued({{listKey, QJsonArray()}})},
        {"neither", valued({})},
        {"no value", {{"reply", QJsonObject{{"returnCode", 0}}}}},
    };
}

inline void ScriptNextAnswer(const testsupport::Standin& standin, const QString& path, QJsonObject script)
{
    script["path"] = path;
    standin.Admin("script", QJsonDocument(script));
}

// While it lives, every transfer has a deadline of two seconds, so that a crawling answer
// ends within the test the way the program's own deadline ends it.
class ShortDeadlineTransport {
public:
    ShortDeadlineTransport() : transport_(Limits()) { SetHttpTransport(&transport_); }
    ~ShortDeadlineTransport() { SetHttpTransport(nullptr); }
    ShortDeadlineTransport(const ShortDeadlineTransport&) = delete;
    ShortDeadlineTransport& operator=(const ShortDeadlineTransport&) = delete;

private:
    static HttpLimits Limits()
    {
        HttpLimits limits;
        limits.textDeadlineMs = 2000;
        return limits;
    }
    CurlHttpTransport transport_;
};
