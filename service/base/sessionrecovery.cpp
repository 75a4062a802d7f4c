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
        WriteLog(QStringLiteral("session: the service accepts again; one silent login for it"));
        if (ReloginWithSessionPassword() == TSessionStanding::SilentLogin::Accepted && standing.RecoveryLoggedIn()) {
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
    if (TSessionStanding::Instance().TakeRecovery())
        std::make_shared<TSessionRecoveryThread>()->StartThread();
}
