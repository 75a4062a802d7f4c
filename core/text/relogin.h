#pragma once
#include <functional>

// Opens the login dialog modally and returns when it has closed. The shell installs it
// at start-up (core cannot create windows); until then nothing is shown.
using ReloginPrompt = std::function<void()>;
void SetReloginPrompt(ReloginPrompt prompt);

// After a failed server operation: when its code is -903 (session expired) the login dialog
// is shown; any other code does nothing. A window passes the code its operation handed back
// (WorkerThread::ResultCode); without one, LastMethodResult is read, which any other
// operation may have written since. Main thread only.
void ReloginIfSessionExpired(int code);
void ReloginIfSessionExpired();

// Shows the login dialog, unless it is open already: a window's failure and the service's
// refusal of the session may both ask while it shows, and the user answers it once. When the
// service refuses the session of the login given in it (TSessionStanding), it shows again.
// Main thread only.
void ShowReloginPrompt();

// After the service began to refuse the session: the login dialog, unless it was shown for
// this refusal already. Main thread only.
void AskLoginAfterRefusal();
