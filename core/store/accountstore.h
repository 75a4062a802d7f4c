#pragma once
#include "records/accountrecords.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

// The accounts that logged in on this computer (table tbuser), one row per user id.
// The rows never hold a password: a remembered one goes to the keyring (Keyring()),
// named by the user id, and only while "remember" is set. Engine errors throw TStoreError.

// Saves the logged-in account (g_UserInfo) with the account text as typed: updates its
// row or inserts one. Rows changed. With `remember` 1 the password goes to the keyring;
// with 0 (or when the keyring refuses it) any remembered one is dropped and the row's
// remember flag is 0. `passwordKept`, when given, tells whether the keyring holds the password now.
int DbUserSave(const QString& account, const QString& password, int remember, bool* passwordKept = nullptr);
// Updates the row of `userId`; rows changed.
int DbUserUpdate(const QString& userId, const QString& account, const QString& name, int userno, int usertype,
                 std::int64_t time, int remember);
// The most recently saved account (aid, password when remembered, remember, usertype).
// The login window lists the accounts (DbUserList); no caller needs the last one alone yet.
std::optional<tagLoginParam> DbUserGetLast();
// Every account, most recent first (aid, password when remembered, remember).
QList<tagLoginParam> DbUserList();
// Removes the rows with that account text, and their remembered passwords.
int DbUserDelete(const QString& account);
int DbUserSetStatus(const QString& userId, int status);
// The client instance number; 0 when no row matches.
std::uint32_t DbUserGetTerminalNo(const QString& account);
int DbUserSetTerminalNo(const QString& account, std::uint32_t number);
// The photo as base64 text; empty when no row matches.
QString DbUserGetPhoto(const QString& account);
int DbUserSetPhoto(const QString& account, const QString& photo);
