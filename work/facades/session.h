#pragma once

// Forgets the session at log-out: the in-memory login used for silent re-login, the
// session cookie, whether the service refused it, and the connections kept open to the service.
void EndSession();

// While the service refuses the session: whether it accepts again, a few times a minute at most
// (service/base/sessionrecovery.h). Returns at once.
void CtrlCheckRefusedSession();
