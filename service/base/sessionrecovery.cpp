#include "service/base/sessionrecovery.h"

#include "core/base/log.h"
#include "core/net/requestorigin.h"
#include "core/net/sessionstanding.h"
#include "core/seams/clock.h"
#include "core/winmsg/workerthread.h"
#include "service/account/accountmethods.h"
#include "service/base/sessionlogin.h"

#include <atomic>
#include <memory>

namespace {
// When the refusal was first seen by the check, or a recovery was last tried (0: neither since
// the refusal ended).
std::atomic<std::int64_t> g_lastTryMs{0};
std::atomic<std::int64_t> g_checkMs{kRefusalCheckMs};
// The check told the log that it looks, once per refusal.
std::atomic<bool> g_toldCheck{false};

class TSessionRecoveryThread final : public WorkerThread {
protected:
    void Execute() override
    {
        TSessionStanding& standing = TSessionStanding::Instance();
        if (!SilentLoginBackOff().Failing())
            WriteLog(QStringLiteral("session: the service accepts again; one silent login for it"));
        const SilentLoginAnswer answer = ReloginWithSessionPassword();
        RecoveryLoginMade(answer.outcome);
        if (answer.outcome == TSessionStanding::SilentLogin::Accepted && standing.RecoveryLoggedIn(answer.cookie)) {
            // Any request that needs the session would do; this one is small. It is the one
            // request the login was made for, and goes at once as the repeat after a silent
            // re-login does, whatever the probes of earlier recoveries met.
            const TRequestOriginScope once(RequestOrigin::User);
            TGetUserinfoMethod probe;
            probe.Execute();
        }
        standing.RecoveryEnded();
    }
};

bool StartRecovery()
{
    if (!TSessionStanding::Instance().TakeRecovery())
        return false;
    g_lastTryMs = Clock().NowMs();
    std::make_shared<TSessionRecoveryThread>()->StartThread();
    return true;
}
}  // namespace

void RecoverRefusedSession()
{
    // Within the pause of the silent logins the sign is let pass; a later one tries.
    if (SilentLoginBackOff().Due())
        StartRecovery();
}

void CheckRefusedSession()
{
    if (!TSessionStanding::Instance().Refused()) {
        g_lastTryMs = 0;
        g_toldCheck = false;
        return;
    }
    if (RecoveryLoginRefused())
        return;
    const std::int64_t now = Clock().NowMs();
    const std::int64_t last = g_lastTryMs;
    if (last == 0) {
        g_lastTryMs = now;
        return;
    }
    // A clock set back does not postpone the check.
    if (now >= last && now - last < g_checkMs)
        return;
    if (StartRecovery() && !g_toldCheck.exchange(true))
        WriteLog(QStringLiteral("session: still refused; a silent login every %1 s sees whether the service "
                                "accepts again")
                     .arg(g_checkMs / 1000));
}

void SetRefusalCheckMs(std::int64_t ms)
{
    g_checkMs = ms > 0 ? ms : kRefusalCheckMs;
}
