#include "work/threads/loginthread.h"

#include "core/base/globals.h"
#include "core/data/userinfo.h"
#include "core/net/sessioncookie.h"
#include "core/net/sessionstanding.h"
#include "core/text/resultcodes.h"
#include "core/winmsg/winmsgids.h"
#include "service/account/loginmethod.h"
#include "service/account/serverconfig.h"
#include "service/base/sessionlogin.h"
#include "work/facades/account.h"
#include "work/operationrunner.h"
#include "work/servertime.h"

#include <memory>
#include <optional>

TLoginThread::TLoginThread(WinId frame, const QString& account, const QString& password) : frame_(frame)
{
    request_.aid = account;
    request_.password = password;
    request_.version = ClientVersionText();
}

void TLoginThread::Resume()
{
    OperationRunner().Start(*this);
}

void TLoginThread::Execute()
{
    if (Terminated())
        return;
    EnsureServerConfig();
    if (Terminated())
        return;
    int code = kResultRequestFailed;
    int httpStatus = 0;
    std::unique_ptr<tagLoginParam> reply;
    TLoginMethod method;
    method.Params = &request_;
    // The session cookie is installed with the session serial it opens, so that a silent login
    // answered after this one cannot put its session back over it.
    std::optional<QByteArray> cookie;
    const bool answered = [&] {
        const TSessionCookieHold hold;
        const bool ok = method.Execute();
        cookie = hold.Held();
        return ok;
    }();
    if (answered) {
        code = method.GetReturnCode();
        reply = method.GetItem(0);
        // The user id keys every piece of the account's data: a success without one signs
        // nobody in.
        if (code >= 0 && (!reply || reply->userid.isEmpty())) {
            code = kResultUnreadableAnswer;
            reply.reset();
        }
    } else if (method.LastFailure() == TBaseMethod::Failure::ServiceStatus) {
        code = kResultServiceStatus;
        httpStatus = method.FailureStatus();
    } else if (method.LastFailure() == TBaseMethod::Failure::Unreadable) {
        code = kResultUnreadableAnswer;
    } else if (method.LastFailure() == TBaseMethod::Failure::TooLarge) {
        code = kResultAnswerTooLarge;
    }
    // The session is the user's whether or not the frame still waits for it: the requests
    // after it are judged under it.
    if (code >= 0)
        TSessionStanding::Instance().UserLoggedIn(cookie);
    if (Terminated())
        return;
    if (code >= 0)
        SyncServerClockAtLogin(CtrlGetServerTime);
    SetMethodResult(code);
    if (!Terminated())
        PostWinMessage(frame_, winmsg::loginframe::WM_LOGIN_RESULT, httpStatus, code, WinPayload::Of(std::move(reply)));
}

void InstallLoggedInAccount(const QString& account, const QString& password, const tagLoginParam& reply)
{
    tagLoginParam info;
    info.aid = account;
    info.userid = reply.userid;
    info.usertype = reply.usertype;
    info.name = reply.name;
    info.userno = reply.userno;
    g_UserInfo.Set(info);
    tagLoginParam session = info;
    session.password = password;
    SetSessionLogin(session);
}
