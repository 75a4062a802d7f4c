#pragma once
#include <QString>
#include <QStringList>

#include <functional>

// What an invitation that failed tells the user. `lines` are the invitees as the invitation
// left them ("id=code", the code after the last "="); codes 0 and 203 went through. Every other code adds a block: a line
// of twenty hyphens, the invitee's name (`nameOf` the id) and the text of the code. With no
// such line the text of `lastResult` stands alone.
QString InviteFailureReport(const QStringList& lines, const std::function<QString(const QString&)>& nameOf,
                            int lastResult);
