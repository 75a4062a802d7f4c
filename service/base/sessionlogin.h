#pragma once
#include "records/accountrecords.h"

#include <optional>

// The account and password of the current session, kept in memory only, so that a
// request answered "session expired" can log in again silently. The login window sets it
// after a successful login; log-out clears it. Nothing here is ever written to disk.
void SetSessionLogin(const tagLoginParam& login);
void ClearSessionLogin();
std::optional<tagLoginParam> SessionLogin();

// Logs in again with the session's password, for the logged-in account (g_UserInfo) only.
// True when the service accepted the login (code 0 or more); the new session cookie is then
// the transport's. False without a request when there is no session password or nobody is
// logged in, or the session password belongs to another account.
bool ReloginWithSessionPassword();
