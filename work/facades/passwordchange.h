#pragma once
#include <QString>

// After the service accepted a new password for the logged-in account: the session's password
// (used by the silent re-login) and a remembered one (only when the keyring holds one for the
// account) take the new value, so neither the next re-login nor the next remembered login
// presents the old password. Nothing is written when nobody is logged in.
void AdoptChangedPassword(const QString& newpass);
