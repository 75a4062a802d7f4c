#pragma once
#include "core/net/backoff.h"
#include "core/net/sessionstanding.h"
#include "records/accountrecords.h"

#include <optional>

// The account and password of the current session, kept in memory only, so that a
// request answered "session expired" can log in again silently. The login window sets it
// after a successful login (which also starts SilentLoginBackOff and every pause of the
// requests' pace afresh); log-out clears it, and the pauses with it.
// Nothing here is ever written to disk.
void SetSessionLogin(const tagLoginParam& login);
void ClearSessionLogin();
std::optional<tagLoginParam> SessionLogin();

// How a silent login ended, with the session cookie its answer carried: not installed yet, as
// the standing judges whether the session is still the one to use (another login may have been
// answered first).
struct SilentLoginAnswer {
    TSessionStanding::SilentLogin outcome = TSessionStanding::SilentLogin::NotMade;
    std::optional<QByteArray> cookie;
};

// Logs in again with the session's password, for the logged-in account (g_UserInfo) only.
// Accepted when the service accepted the login (code 0 or more); Refused when it answered with
// a failure code. NotMade without a request when there is no session password, nobody is logged
// in or the session password belongs to another account, and when the login got no answer.
SilentLoginAnswer ReloginWithSessionPassword();

// The pauses between silent logins: a login that got no answer, and a login needed again soon
// after the last one (a service whose sessions do not last), each wait longer the more often
// they come, up to a few a minute. Within the pause a request's -903 stands.
TBackOff& SilentLoginBackOff();
// True the first time a request meets the pause of this series of silent logins: the log tells
// the pause once, not once per request or per login of the series.
bool SilentLoginPauseToTell();
// Records how a silent login ended, for the pauses of the next ones.
void SilentLoginMade(TSessionStanding::SilentLogin outcome);
// The same for the silent login of a recovery (RecoverRefusedSession), whose refusal also makes
// the next recovery wait: each sign that the service accepts again would otherwise try one.
void RecoveryLoginMade(TSessionStanding::SilentLogin outcome);
// The service refused the login of a recovery (the password), since the user's last login.
bool RecoveryLoginRefused();
