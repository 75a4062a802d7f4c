#include "core/text/relogin.h"

#include "core/base/globals.h"
#include "core/net/sessionstanding.h"

#include <cstdint>

namespace {
constexpr int kSessionExpired = -903;

ReloginPrompt& InstalledPrompt()
{
    static ReloginPrompt prompt;
    return prompt;
}

bool g_promptOpen = false;
// The refusal (TSessionStanding::Refusals) the last prompt was shown during.
std::uint64_t g_refusalAsked = 0;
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
    if (code == kSessionExpired)
        ShowReloginPrompt();
}

void ShowReloginPrompt()
{
    if (g_promptOpen)
        return;
    g_promptOpen = true;
    struct Closed {
        ~Closed() { g_promptOpen = false; }
    } closed;
    const TSessionStanding& standing = TSessionStanding::Instance();
    do {
        // A copy, so a prompt that installs another one while it runs stays alive.
        const ReloginPrompt prompt = InstalledPrompt();
        if (!prompt)
            return;
        g_refusalAsked = standing.Refusals();
        prompt();
    } while (standing.Refused() && standing.Refusals() != g_refusalAsked);
}

void AskLoginAfterRefusal()
{
    const TSessionStanding& standing = TSessionStanding::Instance();
    if (standing.Refused() && standing.Refusals() != g_refusalAsked)
        ShowReloginPrompt();
}
