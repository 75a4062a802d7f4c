#pragma once
#include "core/winmsg/winmsgids.h"
#include "tests/work/standinfixture.h"
#include "tests/work/winmsgtestutil.h"
#include "work/facades/facadelist.h"
#include "work/threadbase.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QTest>

#include <memory>
#include <utility>
#include <vector>

// One request the stand-in must have seen: the method's whole JSON body, or for a transfer
// address (which has no JSON body) its whole query; an empty text does not look at either.
struct ExpectedRequest {
    QString path;
    QByteArray json;
};

// One request the stand-in must have seen: its method and the members its body must hold
// (other members are not looked at).
struct SeenRequest {
    QString path;
    QByteArray members = "{}";
};

// The ids of a list's items, read by `id`; "none" for a list the service did not give.
template <class T, class Id>
QStringList IdsOf(const FacadeList<T>& list, Id id)
{
    if (!list)
        return {QStringLiteral("none")};
    QStringList out;
    for (const auto& item : *list)
        out << id(*item);
    return out;
}

// Scripted answers given to the stand-in before an operation runs: path and reply.
using ScriptedReplies = std::vector<std::pair<QString, QByteArray>>;

// Operation threads run on worker threads of their own against the fixture's stand-in and
// report to a recording window.
class OperationThreadTest : public StandinFixture {
protected:
    void Script(const ScriptedReplies& replies) const
    {
        for (const auto& [path, reply] : replies)
            standin.Script(path, reply);
    }

    // Makes the next `times` calls of `path` fail as requests: a gateway's error page comes
    // back instead of a method reply. (A dropped connection is no use here: the transport
    // sends a request once more by itself when a kept-alive connection turns out closed.)
    void ScriptFailedRequest(const QString& path, int times) const
    {
        standin.Admin("script",
                      QJsonDocument(QJsonObject{
                          {"path", path}, {"raw", "<html>bad gateway</html>"}, {"status", 502}, {"times", times}}));
    }

    // Starts `thread`, waits for its end and checks that exactly one bare "done" message
    // reached the recording window.
    void RunReported(const std::shared_ptr<TThreadBase>& thread)
    {
        box.seen.clear();
        thread->Resume();
        ASSERT_TRUE(thread->WaitFor(std::chrono::seconds(20))) << "the operation never ended";
        ASSERT_TRUE(QTest::qWaitFor([&] { return !box.seen.empty(); }, 5000))
            << "no report: the wait box would wait for its time-out";
        QCoreApplication::sendPostedEvents();
        ASSERT_EQ(box.seen.size(), 1u) << "one report per operation";
        EXPECT_EQ(box.seen[0].msg, winmsg::WM_THREADDONE);
        EXPECT_EQ(box.seen[0].wParam, 0);
        EXPECT_EQ(box.seen[0].lParam, 0);
    }

    // The requests seen since the last clear must be `expected`, in order, body for body.
    void ExpectRequests(const std::vector<ExpectedRequest>& expected) const
    {
        const QJsonArray seen = SeenSinceClear(expected.size(), [&](size_t i) { return expected[i].path; });
        for (qsizetype i = 0; i < seen.size(); ++i) {
            if (expected[size_t(i)].json.isEmpty())
                continue;
            const QJsonObject r = seen[i].toObject();
            const QJsonObject got = r.contains("query")
                ? r["query"].toObject()
                : QJsonDocument::fromJson(r["body"].toString().toUtf8()).object();
            EXPECT_EQ(got, QJsonDocument::fromJson(expected[size_t(i)].json).object())
                << expected[size_t(i)].path.toStdString() << ": "
                << QJsonDocument(got).toJson(QJsonDocument::Compact).toStdString();
        }
    }

    // The requests seen since the last clear must be `expected`, in order; of each body only
    // the members named are looked at.
    void ExpectRequestMembers(const std::vector<SeenRequest>& expected) const
    {
        const QJsonArray seen = SeenSinceClear(expected.size(), [&](size_t i) { return expected[i].path; });
        for (size_t i = 0; i < expected.size() && i < size_t(seen.size()); ++i) {
            const QJsonObject body = QJsonDocument::fromJson(seen[int(i)]["body"].toString().toUtf8()).object();
            const QJsonObject members = QJsonDocument::fromJson(expected[i].members).object();
            for (auto it = members.begin(); it != members.end(); ++it)
                EXPECT_EQ(body.value(it.key()), it.value())
                    << expected[i].path.toStdString() << " member " << it.key().toStdString() << " in "
                    << seen[int(i)]["body"].toString().toStdString();
        }
    }

    TestReceiver box;

private:
    // The requests seen since the last clear; a test failure unless their paths are the `count`
    // paths given by `path`(i), in order.
    template <class Path>
    QJsonArray SeenSinceClear(size_t count, Path path) const
    {
        const QJsonArray seen = standin.Admin("requests").array();
        QStringList paths;
        for (const QJsonValue& r : seen)
            paths << r["path"].toString();
        QStringList want;
        for (size_t i = 0; i < count; ++i)
            want << path(i);
        EXPECT_EQ(paths, want);
        return paths == want ? seen : QJsonArray();
    }
};
