#pragma once

// The service showed that it accepts again while it refuses the session (the message
// connection's login was accepted, or a request of another session was answered): one silent
// login for this recovery, then one request under the session it opened, on a worker of its
// own. An answer to that request ends the refusal (TSessionStanding::Answered); a refusal of it,
// or of the login, leaves everything as it was, for the user or the next recovery. Nothing while
// nothing is refused or another recovery is under way. Safe from any thread; returns at once.
void RecoverRefusedSession();
