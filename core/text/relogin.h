#pragma once
#include <functional>

// Opens the login dialog modally and returns when it has closed. The shell installs it
// at start-up (core cannot create windows); until then nothing is shown.
using ReloginPrompt = std::function<void()>;
void SetReloginPrompt(ReloginPrompt prompt);

// After a failed server operation: when LastMethodResult is -903 (session expired) the
// login dialog is shown; any other value does nothing. LastMethodResult is left as it
// is. Main thread only.
void ReloginIfSessionExpired();
