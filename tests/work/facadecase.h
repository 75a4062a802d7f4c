#pragma once
#include "tests/work/standinfixture.h"

#include <QJsonDocument>

#include <functional>

// One facade call as a table row: what the service is scripted to answer (empty: its own
// handler answers), the call with its checks of the result, the request body the service must
// have seen for `path`, and LastMethodResult afterwards.
struct FacadeCase {
    const char* name;
    const char* path;
    QByteArray script;
    std::function<void()> call;
    QByteArray body;
    int lastResult;
};

inline void RunFacadeCases(StandinFixture& f, const testsupport::Standin& standin, const std::vector<FacadeCase>& cases,
                           int untouched)
{
    for (const FacadeCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.script.isEmpty())
            standin.Script(c.path, c.script);
        LastMethodResult = untouched;
        c.call();
        const QJsonArray seen = standin.Admin("requests").array();
        ASSERT_FALSE(seen.isEmpty());
        const QJsonObject last = seen.last().toObject();
        EXPECT_EQ(last["path"].toString(), c.path);
        EXPECT_EQ(QJsonDocument::fromJson(last["body"].toString().toUtf8()).object(),
                  QJsonDocument::fromJson(c.body).object())
            << last["body"].toString().toStdString();
        EXPECT_EQ(LastMethodResult, c.lastResult);
    }
    (void)f;
}
