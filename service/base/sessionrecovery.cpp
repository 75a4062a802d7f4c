#include "service/base/sessionrecovery.h"

#include "core/base/log.h"
#include "core/net/sessionstanding.h"
#include "core/winmsg/workerthread.h"
#include "service/account/accountmethods.h"
#include "service/base/sessionlogin.h"

#include <memory>

namespace {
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
            // Any request that needs the session would do; this one is small.
            TGetUserinfoMethod probe;
            probe.Execute();
        }
        standing.RecoveryEnded();
    }
};
}  // namespace

void RecoverRefusedSession()
{
    // Within the pause of the silent logins the sign is let pass; a later one tries.
    if (SilentLoginBackOff().Due() && TSessionStanding::Instance().TakeRecovery())
        std::make_shared<TSessionRecoveryThread>()->StartThread();
}
