#include "service/base/sessionlogin.h"

#include "core/base/log.h"
#include "core/data/userinfo.h"
#include "service/account/loginmethod.h"

#include <mutex>

namespace {
std::mutex g_mutex;
std::optional<tagLoginParam> g_login;
}  // namespace

void SetSessionLogin(const tagLoginParam& login)
{
    tagLoginParam kept;
    kept.aid = login.aid;
    kept.password = login.password;
    kept.usertype = login.usertype;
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
