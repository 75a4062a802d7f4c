/*
 * Builds the account afresh from the program settings at each call.
 */
#include "chat/conversations/supportaccount.h"

#include "core/data/settings.h"

TSupportAccount TSupportAccount::Configured()
{
    const TSettings& settings = ProgramSettings();
    return {settings.SupportUserId(), settings.SupportCardId(), settings.SupportCompany()};
}
