/*
 * Sends this client's version text in a configuration request and returns the reply's code with
 * the first item.
 */
#include "work/facades/versioncheck.h"

#include "core/net/serviceaddress.h"
#include "service/account/accountmethods.h"
#include "service/account/loginmethod.h"
#include "service/account/serverconfig.h"
#include "work/facade.h"

#include <QUrl>

TVersionCheck CheckClientVersion()
{
    tagConfigParam request;
    request.version = ClientVersionText();
    TGetConfigMethod method;
    method.Params = &request;
    TVersionCheck check;
    const facade::Reply reply = facade::Perform(method);
    check.code = reply.code;
    // When no reply was performed, item stays null and only the code tells the outcome.
    if (reply.performed)
        check.item = method.GetItem(0);
    return check;
}

QString CurrentClientVersion()
{
    return ClientVersionText();
}
