/*
 * Drops the stored login first and the open connections last, and hands the check of a refused
 * session to the recovery service.
 */
#include "work/facades/session.h"

#include "core/net/httptransport.h"
#include "core/net/sessioncookie.h"
#include "core/net/sessionstanding.h"
#include "service/base/sessionlogin.h"
#include "service/base/sessionrecovery.h"

void EndSession()
{
    ClearSessionLogin();
    ClearSessionCookie();
    TSessionStanding::Instance().Reset();
    HttpTransport().CloseConnections();
}

void CtrlCheckRefusedSession()
{
    CheckRefusedSession();
}
