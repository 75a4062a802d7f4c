#pragma once
#include <functional>

// What the login window is opened for.
struct ReloginRequest {
    // The user asked for it ("Log in again"): it comes forward and takes the keys. Otherwise a
    // refusal opened it while the user may be typing elsewhere: it takes neither the focus nor
    // keys meant for the window in use until the user turns to it.
    bool userAsked = false;
    // The session of the user's own last login was refused: the window says so.
    bool usersLoginRefused = false;
};

// Opens the login window, or brings the one open forward, and returns at once: the window is
// modeless, so the windows in use keep working. The shell installs it at start-up (core cannot
// create windows); until then nothing is shown. Installing one forgets what was asked before.
using ReloginPrompt = std::function<void(const ReloginRequest&)>;
void SetReloginPrompt(ReloginPrompt prompt);

// After a failed server operation: when its code is -903 (session expired) and a request of the
// current session met it, the login window is asked for, once per session: the calls a session
// refused ask once, and a window that tells a failure of an earlier session after a new login
// asks nothing. Any other code does nothing. A window passes the code its operation handed back
// (WorkerThread::ResultCode); without one, LastMethodResult is read, which any other operation
// may have written since. Main thread only.
void ReloginIfSessionExpired(int code);
void ReloginIfSessionExpired();

// The user asks to log in again: the login window, whatever was asked before. Main thread only.
void ShowReloginPrompt();

// After the box that told the user a failure with `code` (a submit of a form, say): when the code
// is -903 and the session still stands expired or refused, the box told the user to log in again,
// so the login window comes forward over the window in use and takes the keys, each time. Any
// other code, or a failure of a session that a login has replaced since, does nothing. Main
// thread only.
void ReloginAfterFailureBox(int code);

// After the service began to refuse the session (TSessionStanding): the login window, unless it
// was asked for in this session already. Main thread only.
void AskLoginAfterRefusal();
