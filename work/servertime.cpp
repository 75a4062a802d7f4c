/*
 * Turns local time into service time by subtracting one shared offset, which the login sets and
 * update replies overwrite.
 */
#include "work/servertime.h"

#include "core/base/globals.h"
#include "core/base/serviceclock.h"
#include "core/seams/clock.h"

#include <atomic>

namespace {
// The offset the login set, with its lead; while it is the one in force, ServerNowMs leads.
std::atomic<std::int64_t> g_loginOffset{0};
}  // namespace

void SyncServerClockAtLogin(const std::function<std::int64_t()>& serverTime)
{
    if (g_ServerTimeOffsetMs.load() != 0)
        return;
    const std::int64_t t = serverTime();
    // Local 10000 and service 4000 give 5000, so ServerNowMs starts at 5000, one second ahead.
    g_ServerTimeOffsetMs = t != 0 ? Clock().NowMs() - t - kLoginClockLeadMs : 0;
    g_loginOffset = g_ServerTimeOffsetMs.load();
}

void SyncServerClockFromReply(int code, std::int64_t currentTimeMs)
{
    if (code == 0 && currentTimeMs > 0)
        g_ServerTimeOffsetMs = Clock().NowMs() - currentTimeMs;
}

std::int64_t ServerNowMs()
{
    return Clock().NowMs() - g_ServerTimeOffsetMs.load();
}

std::int64_t ServerNowNoLeadMs()
{
    const std::int64_t offset = g_ServerTimeOffsetMs.load();
    // The lead is taken off only while the login's own offset is in force: 10000 - 5000 - 1000
    // gives 4000 again.
    const bool leads = offset != 0 && offset == g_loginOffset.load();
    return Clock().NowMs() - offset - (leads ? kLoginClockLeadMs : 0);
}
