#pragma once
#include <QString>
#include <QStringList>

#include <optional>

// What the user typed in a form that closed without their say (the service logged the account
// off), kept in memory for the account logged in, until the same form opens again for that
// account and takes it back. A form is named by its kind and what it writes to (a group's notice,
// say). Main thread only; gone with the program.
namespace formdrafts {

void Keep(const QString& form, const QStringList& texts);
// The texts kept for `form` of the account now logged in, once: nothing after.
std::optional<QStringList> Take(const QString& form);

}  // namespace formdrafts
