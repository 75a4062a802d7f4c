/*
 * Replaces the password in a copy of the session login and writes the copy back, then overwrites
 * the keyring entry if one exists.
 */
#include "work/facades/passwordchange.h"

#include "core/data/userinfo.h"
#include "core/keyring/keyring.h"
#include "service/base/sessionlogin.h"

void AdoptChangedPassword(const QString& newpass)
{
    const QString userId = g_UserInfo.UserId();
    if (userId.isEmpty())
        return;
    if (auto session = SessionLogin()) {
        session->password = newpass;
        SetSessionLogin(*session);
    }
    if (Keyring().ReadPassword(userId))
        Keyring().WritePassword(userId, newpass);
}
