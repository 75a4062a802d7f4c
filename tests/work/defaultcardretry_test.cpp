// What ends the own card's retry: the card, the service's word that the user has none, and the
// log-off; after that no pause passing brings a try. Its loop through a long outage is a row of
// selfretryloops_test.cpp.
#include "core/base/globals.h"
#include "core/data/userinfo.h"
#include "service/base/requestpace.h"
#include "tests/common/fakehttptransport.h"
#include "tests/common/handclock.h"
#include "work/workers/defaultcardretry.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

TEST(DefaultCardRetry, TheCardNoCardAndTheLogOffEndItsTries)
{
    const struct {
        const char* name;
        std::function<void(TDefaultCardRetry&)> end;
    } cases[] = {
        {"the card", [](TDefaultCardRetry& r) { r.Told(0); }},
        {"no card of the user's own", [](TDefaultCardRetry& r) { r.Told(-701); }},
        {"log off", [](TDefaultCardRetry&) { g_UserInfo.Clear(); }},
    };
    testsupport::HandClock clock;
    TRequestPace::Instance().Reset();
    // No call is answered: a try would show as a call.
    testsupport::FakeHttpTransport http;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tagLoginParam user;
        user.userid = QStringLiteral("10001");
        g_UserInfo.Set(user);
        TDefaultCardRetry retry;
        retry.Told(kResultRequestFailed);
        ASSERT_TRUE(retry.Failing());
        EXPECT_EQ(retry.WaitMs(), TDefaultCardRetry::kPauses.firstMs);
        c.end(retry);
        clock.Advance(TDefaultCardRetry::kPauses.mostMs);
        EXPECT_FALSE(retry.TryWhenDue());
        EXPECT_FALSE(retry.Failing());
        EXPECT_FALSE(retry.Reading());
        EXPECT_TRUE(http.Calls().isEmpty());
        g_UserInfo.Clear();
    }
}

}  // namespace
