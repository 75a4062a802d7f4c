#include "core/text/relogin.h"

#include "core/base/globals.h"

namespace {
constexpr int kSessionExpired = -903;

ReloginPrompt& InstalledPrompt()
{
    static ReloginPrompt prompt;
    return prompt;
}
}  // namespace

void SetReloginPrompt(ReloginPrompt prompt)
{
    InstalledPrompt() = std::move(prompt);
}

void ReloginIfSessionExpired()
{
    ReloginIfSessionExpired(LastMethodResult.load());
}

void ReloginIfSessionExpired(int code)
{
    if (code != kSessionExpired)
        return;
    // A copy, so a prompt that installs another one while it runs stays alive.
    if (const ReloginPrompt prompt = InstalledPrompt())
        prompt();
}
