#pragma once
#include "core/base/globals.h"
#include "tests/common/standin.h"
#include "work/workers/downloadpool.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

// A stand-in service of its own for every test, set as the service address, with the demo
// account logged in. LastMethodResult starts each test at a value no facade produces, so a
// test can see whether a facade wrote it.
class StandinFixture : public ::testing::Test {
protected:
    static constexpr int kUntouched = 777;

    void SetUp() override;
    // The pages' photo and picture downloads run on a pool that no operation runner sees; none
    // may still talk to this test's stand-in, or write into its data folder, once it goes.
    void TearDown() override
    {
        EXPECT_TRUE(WaitForDownloads(std::chrono::seconds(30)));
        LastMethodResult = 0;
    }

    // Every request the stand-in saw for `path`, oldest first.
    QJsonArray Requests(const QString& path) const;
    // The JSON bodies of the requests for `path`, decoded.
    QList<QJsonObject> Bodies(const QString& path) const;
    void ClearRequests() const { standin.Admin("clear"); }

    testsupport::Standin standin;
};

// Points the service address at a port nobody listens on.
void UseUnreachableService();
