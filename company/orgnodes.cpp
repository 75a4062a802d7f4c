#include "company/orgnodes.h"

namespace {
constexpr int kActiveStatus = 1;
}

TOrgLevel MakeOrgLevel(std::vector<tagEnumDepartMemberParam> members)
{
    TOrgLevel level;
    level.reserve(members.size());
    for (tagEnumDepartMemberParam& m : members) {
        auto node = std::make_unique<TOrgNode>();
        node->member = std::move(m);
        level.push_back(std::move(node));
    }
    return level;
}

QString OrgNodeCaption(const tagEnumDepartMemberParam& member)
{
    if (member.type == 1)
        return QStringLiteral("%1 (%2)").arg(member.name, QString::number(member.count));
    if (member.title.isEmpty())
        return member.name;
    return QStringLiteral("%1 - [%2]").arg(member.name, member.title);
}

bool OrgActionsAllowed(const tagEnumDepartMemberParam& member, const QString& ownCardId)
{
    return member.type != 1 && member.status == kActiveStatus && member.generalid != ownCardId;
}
