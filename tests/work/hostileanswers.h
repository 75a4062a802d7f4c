#pragma once
// Answers of a broken or hostile service to a list read, scripted on the stand-in: each must end
// as a failure the list window tells with Retry, in bounded time, never as an empty list.
#include "core/net/curltransport.h"
#include "core/net/httptransport.h"
#include "service/base/replycap.h"
#include "tests/common/standin.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>

struct HostileAnswer {
    const char* name;
    QJsonObject script;  // an admin "script" without its path
};

// The answers to a read of `path`.
inline QList<HostileAnswer> HostileAnswers(const QString& path)
{
    return {
        {"trickle past the deadline", {{"trickle", 1.0}}},
        {"JSON nested 100000 deep", {{"raw", QString(100000, '[') + QString(100000, ']')}}},
        // The service's own answer, made one byte longer than a reply of its kind may be.
        {"reply cut at the cap", {{"length", double(MethodReplyCap(path) + 1)}}},
        {"redirect", {{"status", 302}, {"raw", ""}, {"headers", QJsonObject{{"Location", "/qo/" + path}}}}},
        {"malformed", {{"raw", R"({"returnCode":0,"returnValue":{"tcount":3,"list":[{"id":"X")"}}},
        {"a success without its list",
         {{"reply", QJsonObject{{"returnCode", 0}, {"returnValue", QJsonObject{{"tcount", 3}}}}}}},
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
