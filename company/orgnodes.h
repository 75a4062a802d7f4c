#pragma once
#include "records/companyrecords.h"

#include <QString>

#include <memory>
#include <vector>

// One entry of the organisation tree and what the tree has fetched for it: a department's
// members (one level, fetched on its first selection) or a person's card as shown.
struct TOrgNode {
    tagEnumDepartMemberParam member;
    // The department's level came back (an empty one too); a failed fetch leaves it false so
    // the next selection asks again.
    bool fetched = false;
    std::vector<std::unique_ptr<TOrgNode>> children;
    QString cardXml;

    bool IsDepartment() const { return member.type == 1; }
};

using TOrgLevel = std::vector<std::unique_ptr<TOrgNode>>;

// "Sales (5)" for a department; "Li - [Manager]" for a person with a title, else "Li".
QString OrgNodeCaption(const tagEnumDepartMemberParam& member);

// Whether the card exchange and the chat are offered for `member`: an active colleague who is
// not the user's own entry, known by the user's card in the company (`ownCardId`) or by the
// user's account (`ownUserId`).
bool OrgActionsAllowed(const tagEnumDepartMemberParam& member, const QString& ownCardId, const QString& ownUserId);
