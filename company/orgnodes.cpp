/*
 * Works out from a member record what its tree row reads and whether its actions are offered.
 */
#include "company/orgnodes.h"

namespace {
constexpr int kActiveStatus = 1;
}

QString OrgNodeCaption(const tagEnumDepartMemberParam& member)
{
    if (member.type == 1)
        return QStringLiteral("%1 (%2)").arg(member.name, QString::number(member.count));
    if (member.title.isEmpty())
        return member.name;
    // One arg() call fills both places at once, so a "%2" inside a name stays as it is.
    return QStringLiteral("%1 - [%2]").arg(member.name, member.title);
}

bool OrgActionsAllowed(const tagEnumDepartMemberParam& member, const QString& ownCardId, const QString& ownUserId)
{
    return member.type != 1 && member.status == kActiveStatus && member.generalid != ownCardId
        && (ownUserId.isEmpty() || member.userid != ownUserId);
}
