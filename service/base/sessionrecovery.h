#pragma once
#include <cstdint>

// The service showed that it accepts again while it refuses the session (the message
// connection's login was accepted, or a request of another session was answered): one silent
// login for this recovery, then one request under the session it opened, on a worker of its
// own. An answer to that request ends the refusal (TSessionStanding::Answered); a refusal of it,
// or of the login, leaves everything as it was, for the user or the next recovery. Nothing while
// nothing is refused or another recovery is under way. Safe from any thread; returns at once.
void RecoverRefusedSession();

// While the session is refused, the program finds out by itself that the service accepts again,
// whatever the message connection does: one recovery as above every kRefusalCheckMs of Clock()
// after the refusal began or the last recovery was tried: this is the pace of its logins, and
// signs that come faster wait for the pauses of the silent logins (RecoverRefusedSession).
// Nothing while nothing is refused, and nothing once the service refused a
// recovery's login itself (a changed password: only the user can mend that, in the prompt).
// The start window calls it every second while it shows the account not connected; it returns
// at once. Safe from any thread.
void CheckRefusedSession();
inline constexpr std::int64_t kRefusalCheckMs = 15000;
// Tests that count the logins of a refusal made by other means move the check out of their way;
// 0 restores kRefusalCheckMs.
void SetRefusalCheckMs(std::int64_t ms);
