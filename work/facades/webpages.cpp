/*
 * Takes single address fields from the login configuration, testing for its absence on each call.
 */
#include "work/facades/webpages.h"

#include "service/account/serverconfig.h"

QString ConfiguredProductUrl()
{
    const auto config = ServerConfig();
    return config ? config->producturl : QString();
}

QString ConfiguredMeetingsUrl()
{
    const auto config = ServerConfig();
    return config ? config->exhiburl : QString();
}
