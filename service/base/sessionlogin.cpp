#include "service/base/sessionlogin.h"

#include "core/base/log.h"
#include "core/data/userinfo.h"
#include "core/net/sessioncookie.h"
#include "core/seams/clock.h"
#include "service/account/loginmethod.h"
#include "service/base/requestpace.h"

#include <atomic>
#include <mutex>
#include <utility>

namespace {
std::mutex g_mutex;
std::optional<tagLoginParam> g_login;
// The refusal last logged, so that the same refusal of the logins of a recovery is told once.
int g_toldRefusal = 0;
// The pauses of this series of silent logins were told (the back-off started afresh since not).
std::atomic<bool> g_toldPause{false};
std::atomic<bool> g_recoveryRefused{false};

enum SilentLoginTrouble : int { kNoAnswer = 1, kNeededAgain, kRecoveryRefused };
constexpr TBackOffSteps kSilentLoginSteps{0, 5000, 20000};
// A session that lasted this long was sound: the next silent login counts as a first one.
constexpr std::int64_t kSoundSessionMs = 60000;
}  // namespace

TBackOff& SilentLoginBackOff()
{
    static TBackOff backOff;
    return backOff;
}

void SilentLoginMade(TSessionStanding::SilentLogin outcome)
{
    using SilentLogin = TSessionStanding::SilentLogin;
    TBackOff& backOff = SilentLoginBackOff();
    const std::int64_t since = Clock().NowMs() - backOff.LastFailureMs();
    if (backOff.Failing() && (since < 0 || since >= kSoundSessionMs)) {
        backOff.Reset();
        g_toldPause = false;
    }
    switch (outcome) {
    case SilentLogin::NotMade: backOff.Failed(kNoAnswer, kSilentLoginSteps); break;
    case SilentLogin::Accepted: backOff.Failed(kNeededAgain, kSilentLoginSteps); break;
    case SilentLogin::Refused: break;  // nothing logs in silently until the user does
    }
}

bool SilentLoginPauseToTell()
{
    return !g_toldPause.exchange(true);
}

void RecoveryLoginMade(TSessionStanding::SilentLogin outcome)
{
    if (outcome != TSessionStanding::SilentLogin::Refused) {
        SilentLoginMade(outcome);
        return;
    }
    // The next sign that the service accepts again tries once more, after a pause that grows.
    SilentLoginBackOff().Failed(kRecoveryRefused, kSilentLoginSteps);
    g_recoveryRefused = true;
}

bool RecoveryLoginRefused()
{
    return g_recoveryRefused;
}

void SetSessionLogin(const tagLoginParam& login)
{
    tagLoginParam kept;
    kept.aid = login.aid;
    kept.password = login.password;
    kept.usertype = login.usertype;
    SilentLoginBackOff().Reset();
    TRequestPace::Instance().Reset();
    g_toldPause = false;
    g_recoveryRefused = false;
    std::lock_guard lock(g_mutex);
    g_login = std::move(kept);
    g_toldRefusal = 0;
}

void ClearSessionLogin()
{
    TRequestPace::Instance().Reset();
    std::lock_guard lock(g_mutex);
    g_login.reset();
}

std::optional<tagLoginParam> SessionLogin()
{
    std::lock_guard lock(g_mutex);
    return g_login;
}

SilentLoginAnswer ReloginWithSessionPassword()
{
    using SilentLogin = TSessionStanding::SilentLogin;
    const std::optional<tagLoginParam> saved = SessionLogin();
    const tagLoginParam current = g_UserInfo.Get();
    if (!saved || current.userid.isEmpty() || saved->aid.compare(current.aid, Qt::CaseInsensitive) != 0)
        return {SilentLogin::NotMade, std::nullopt};
    tagLoginParam request;
    request.aid = saved->aid;
    request.password = saved->password;
    request.version = ClientVersionText();
    request.usertype = saved->usertype;
    TLoginMethod login(LoginReply::CodeOnly);
    login.Params = &request;
    const TSessionCookieHold hold;
    if (!login.Execute()) {
        WriteLog(QStringLiteral("relogin: no answer"));
        return {SilentLogin::NotMade, std::nullopt};
    }
    if (const int code = login.GetReturnCode(); code < 0) {
        std::unique_lock lock(g_mutex);
        if (std::exchange(g_toldRefusal, code) != code) {
            lock.unlock();
            WriteLog(QStringLiteral("relogin: refused with %1").arg(code));
        }
        return {SilentLogin::Refused, std::nullopt};
    }
    return {SilentLogin::Accepted, hold.Held()};
}
