#include "work/facades/session.h"

#include "core/net/httptransport.h"
#include "core/net/sessioncookie.h"
#include "service/base/sessionlogin.h"

void EndSession()
{
    ClearSessionLogin();
    ClearSessionCookie();
    HttpTransport().CloseConnections();
}
