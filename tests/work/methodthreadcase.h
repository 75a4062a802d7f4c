#pragma once
#include "core/winmsg/winmsgids.h"
#include "tests/work/standinfixture.h"
#include "tests/work/winmsgtestutil.h"
#include "work/threadbase.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QTest>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

// One request the stand-in must have seen: its method and the members its body must hold
// (other members are not looked at).
struct SeenRequest {
    QString path;
    QByteArray members = "{}";
};

// One operation of an operation thread as a table row: the record's inputs, what the stand-in
// is scripted to answer first (path and reply; none: its own handlers answer), the requests
// it must see in order, the checks of the record afterwards and LastMethodResult.
template <class R>
struct MethodThreadCase {
    const char* name;
    int op;
    std::function<void(R&)> in;
    std::vector<std::pair<QString, QByteArray>> scripts;
    std::vector<SeenRequest> requests;
    std::function<void(const R&)> out;
    int lastResult;
};

// Runs operation threads on worker threads of their own against the fixture's stand-in, each
// reporting to a recording window.
class MethodThreadTest : public StandinFixture {
protected:
    // Starts the thread made by `make` (given the window id), waits for its end and checks that
    // exactly one bare "done" message reached the window.
    void RunThread(const std::function<std::shared_ptr<TThreadBase>(WinId)>& make)
    {
        box.seen.clear();
        auto thread = make(box.Id());
        thread->Resume();
        ASSERT_TRUE(thread->WaitFor(std::chrono::seconds(20))) << "the operation never ended";
        ASSERT_TRUE(QTest::qWaitFor([&] { return !box.seen.empty(); }, 5000)) << "no report: a wait box would time out";
        QCoreApplication::sendPostedEvents();
        ASSERT_EQ(box.seen.size(), 1u) << "one report per operation";
        EXPECT_EQ(box.seen[0].msg, winmsg::WM_THREADDONE);
        EXPECT_EQ(box.seen[0].wParam, 0);
        EXPECT_EQ(box.seen[0].lParam, 0);
    }

    // Checks the requests seen since the last clear against `expected`, in order.
    void ExpectRequests(const std::vector<SeenRequest>& expected) const
    {
        const QJsonArray seen = standin.Admin("requests").array();
        QStringList paths;
        for (const QJsonValue& r : seen)
            paths << r["path"].toString();
        QStringList want;
        for (const SeenRequest& r : expected)
            want << r.path;
        ASSERT_EQ(paths, want);
        for (size_t i = 0; i < expected.size(); ++i) {
            const QJsonObject body = QJsonDocument::fromJson(seen[int(i)]["body"].toString().toUtf8()).object();
            const QJsonObject members = QJsonDocument::fromJson(expected[i].members).object();
            for (auto it = members.begin(); it != members.end(); ++it)
                EXPECT_EQ(body.value(it.key()), it.value())
                    << expected[i].path.toStdString() << " member " << it.key().toStdString() << " in "
                    << seen[int(i)]["body"].toString().toStdString();
        }
    }

    // Runs every row on a fresh record with a thread made by `make`(op, record, window).
    template <class R, class Make>
    void RunCases(const std::vector<MethodThreadCase<R>>& cases, Make make)
    {
        for (const MethodThreadCase<R>& c : cases) {
            SCOPED_TRACE(c.name);
            ClearRequests();
            for (const auto& [path, reply] : c.scripts)
                standin.Script(path, reply);
            LastMethodResult = kUntouched;
            auto record = std::make_shared<R>();
            if (c.in)
                c.in(*record);
            RunThread([&](WinId w) -> std::shared_ptr<TThreadBase> { return make(c.op, record, w); });
            ExpectRequests(c.requests);
            if (c.out)
                c.out(*record);
            EXPECT_EQ(LastMethodResult, c.lastResult);
        }
    }

    TestReceiver box;
};
