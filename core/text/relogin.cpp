/*
 * Decides when the login window is asked for and passes the request to the one installed prompt.
 * The asking paths meet in AskPrompt, which notes the serial of the current session. The automatic
 * paths compare that note with the session and ask once; those that count as the user's own wish
 * skip the comparison. Nothing is locked, so calls must stay on the main thread.
 */
#include "core/text/relogin.h"

#include "core/base/globals.h"
#include "core/net/sessionstanding.h"

#include <cstdint>
#include <optional>

namespace {
constexpr int kSessionExpired = -903;

ReloginPrompt& InstalledPrompt()
{
    static ReloginPrompt prompt;
    return prompt;
}

// The session (TSessionStanding::SessionSerial) the login window was last asked for in.
std::optional<std::uint64_t> g_askedIn;

void AskPrompt(bool userAsked)
{
    // A copy, so a prompt that installs another one while it runs stays alive.
    const ReloginPrompt prompt = InstalledPrompt();
    if (!prompt)
        return;
    const TSessionStanding& standing = TSessionStanding::Instance();
    // Noted before the prompt runs, so an automatic request made from inside it finds this session
    // already asked.
    g_askedIn = standing.SessionSerial();
    prompt(ReloginRequest{userAsked, standing.UsersLoginRefused()});
}

bool AskedInThisSession()
{
    // An empty note equals no serial, so this is false until a prompt was asked.
    return g_askedIn == TSessionStanding::Instance().SessionSerial();
}
}  // namespace

void SetReloginPrompt(ReloginPrompt prompt)
{
    InstalledPrompt() = std::move(prompt);
    g_askedIn.reset();
}

void ReloginIfSessionExpired()
{
    ReloginIfSessionExpired(LastMethodResult.load());
}

void ReloginIfSessionExpired(int code)
{
    if (code == kSessionExpired && TSessionStanding::Instance().ExpiredInCurrentSession() && !AskedInThisSession())
        AskPrompt(false);
}

void ShowReloginPrompt()
{
    AskPrompt(true);
}

void ReloginAfterFailureBox(int code)
{
    const TSessionStanding& standing = TSessionStanding::Instance();
    if (code == kSessionExpired && (standing.ExpiredInCurrentSession() || standing.Refused()))
        AskPrompt(true);
}

void AskLoginAfterRefusal()
{
    if (TSessionStanding::Instance().Refused() && !AskedInThisSession())
        AskPrompt(false);
}
