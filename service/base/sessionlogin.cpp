#include "service/base/sessionlogin.h"

#include "core/base/log.h"
#include "core/data/userinfo.h"
#include "core/seams/clock.h"
#include "service/account/loginmethod.h"

#include <mutex>

namespace {
std::mutex g_mutex;
std::optional<tagLoginParam> g_login;

enum SilentLoginTrouble : int { kNoAnswer = 1, kNeededAgain };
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
    if (backOff.Failing() && (since < 0 || since >= kSoundSessionMs))
        backOff.Reset();
    switch (outcome) {
    case SilentLogin::NotMade: backOff.Failed(kNoAnswer, kSilentLoginSteps); break;
    case SilentLogin::Accepted: backOff.Failed(kNeededAgain, kSilentLoginSteps); break;
    case SilentLogin::Refused: break;  // nothing logs in silently until the user does
    }
}

void SetSessionLogin(const tagLoginParam& login)
{
    tagLoginParam kept;
    kept.aid = login.aid;
    kept.password = login.password;
    kept.usertype = login.usertype;
    SilentLoginBackOff().Reset();
    std::lock_guard lock(g_mutex);
    g_login = std::move(kept);
}

void ClearSessionLogin()
{
    std::lock_guard lock(g_mutex);
    g_login.reset();
}

std::optional<tagLoginParam> SessionLogin()
{
    std::lock_guard lock(g_mutex);
    return g_login;
}

TSessionStanding::SilentLogin ReloginWithSessionPassword()
{
    using SilentLogin = TSessionStanding::SilentLogin;
    const std::optional<tagLoginParam> saved = SessionLogin();
    const tagLoginParam current = g_UserInfo.Get();
    if (!saved || current.userid.isEmpty() || saved->aid.compare(current.aid, Qt::CaseInsensitive) != 0)
        return SilentLogin::NotMade;
    tagLoginParam request;
    request.aid = saved->aid;
    request.password = saved->password;
    request.version = ClientVersionText();
    request.usertype = saved->usertype;
    TLoginMethod login(LoginReply::CodeOnly);
    login.Params = &request;
    if (!login.Execute()) {
        WriteLog(QStringLiteral("relogin: no answer"));
        return SilentLogin::NotMade;
    }
    if (login.GetReturnCode() < 0) {
        WriteLog(QStringLiteral("relogin: refused with %1").arg(login.GetReturnCode()));
        return SilentLogin::Refused;
    }
    return SilentLogin::Accepted;
}
