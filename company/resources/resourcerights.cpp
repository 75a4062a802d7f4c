/*
 * Turns the host's records into an OwnerRef and derives from it which add and delete controls a
 * resource list shows and enables. The OwnerOf functions tag a record with its kind and put 0 or
 * an empty text where it has nothing to offer. ResourceRights starts from everything allowed and
 * adjusts that by level, kind and place.
 */
#include "company/resources/resourcerights.h"

#include "groups/resources/resourcekinds.h"

namespace {

// The fixed-group scopes whose lists take new resources.
bool FixedGroupTakesResources(int grouptype)
{
    switch (grouptype) {
    case 112:
    case 113:
    case 114:
    case 131:
    case 132: return true;
    default: return false;
    }
}

}  // namespace

OwnerRef OwnerOfGroup(const tagEnumGroupParam& group)
{
    return {resourcekind::kOwnerGroup, group.groupid, group.memlevel, group.grouptype, group.groupname};
}

OwnerRef OwnerOfFixedGroup(const tagComFixgroupParam& group)
{
    return {resourcekind::kOwnerFixedGroup, group.groupid, 0, group.grouptype, QString()};
}

OwnerRef OwnerOfCompany(const tagEnumMyCompanyParam& company)
{
    return {resourcekind::kOwnerCompany, company.companyid, 0, 0, QString()};
}

TResourceRights ResourceRights(const OwnerRef& owner, int restype, ResourceListPlace place)
{
    TResourceRights r;
    if (restype == resourcekind::kNotice && owner.level == 0)
        r.addEnabled = false;
    if (owner.level == 0)
        r.deleteEnabled = false;
    // Must follow the level checks, because its assignments override them: a fixed group carries
    // level 0, so a notice list of scope 112 first loses addEnabled and gets it back here.
    switch (owner.kind) {
    case resourcekind::kOwnerCompany:
        r.deleteEnabled = r.deleteVisible = false;
        if (place == ResourceListPlace::Dialog) {
            r.addEnabled = false;
        } else {
            r.addEnabled = r.addVisible = restype == resourcekind::kShare;
        }
        break;
    case resourcekind::kOwnerFixedGroup:
        r.deleteEnabled = r.deleteVisible = false;
        r.addEnabled = FixedGroupTakesResources(owner.grouptype);
        break;
    default: break;
    }
    return r;
}
