#include "work/servertime.h"

#include "core/base/globals.h"
#include "core/base/serviceclock.h"
#include "core/seams/clock.h"

void SyncServerClockAtLogin(const std::function<std::int64_t()>& serverTime)
{
    if (g_ServerTimeOffsetMs.load() != 0)
        return;
    const std::int64_t t = serverTime();
    g_ServerTimeOffsetMs = t != 0 ? Clock().NowMs() - t - kLoginClockLeadMs : 0;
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
