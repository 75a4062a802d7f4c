#pragma once
#include "core/text/relogin.h"

#include <QKeySequence>

class TfrmLogin;

// The re-login prompt (the installed ReloginPrompt): a modeless login window, centred on the
// screen and kept above the program's window in use (TAboveInUse), usable while a modal form is
// open, that renews the session of the account logged in (g_UserInfo), whose data the open
// windows hold; another account is reached by logging off. One at a time: asked again while it
// shows, it is brought forward when the user asked, and otherwise left where it is. Opened by a
// refusal while another window of the program is active, it neither takes the focus nor keys
// typed there until the user turns to it (TTurnGuard); its notice says why it came and tells a
// reader it came and how to reach it: kReloginPromptKey in the main window.
void ShowReloginDialog(const ReloginRequest& request);

// The key that turns to the prompt from the main window while the session is refused.
inline const QKeySequence kReloginPromptKey{Qt::CTRL | Qt::SHIFT | Qt::Key_L};

// The prompt while it shows, else null.
TfrmLogin* OpenReloginDialog();
// Takes the prompt away (log-off, the end of the program's windows): its login renews a session
// that is no more.
void CloseReloginDialog();
