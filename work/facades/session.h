#pragma once

// Forgets the session at log-out: the in-memory login used for silent re-login and the
// session cookie.
void EndSession();
