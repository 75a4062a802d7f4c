#pragma once
#include "records/companyrecords.h"
#include "records/grouprecords.h"

#include <QString>

// Whose notices or shares a company list shows: a discussion group (kind 0), a fixed group
// (2) or a company (3), with what the lists need of the host's record.
struct OwnerRef {
    int kind = 0;
    QString id;
    int level = 0;      // the user's level in a discussion group; 0 for the others
    int grouptype = 0;  // a fixed group's scope code
    QString groupname;  // a discussion group's name
};

OwnerRef OwnerOfGroup(const tagEnumGroupParam& group);
OwnerRef OwnerOfFixedGroup(const tagComFixgroupParam& group);
OwnerRef OwnerOfCompany(const tagEnumMyCompanyParam& company);

// The company page's frame or the resource list dialog: they differ in what a company allows.
enum class ResourceListPlace { Frame, Dialog };

struct TResourceRights {
    bool addEnabled = true;
    bool addVisible = true;
    bool deleteEnabled = true;
    bool deleteVisible = true;
};

// What the user may do with the list: publish ("添加") and delete. A company's shares can be
// added to in the frame and not in the dialog; only a discussion group's managers delete.
TResourceRights ResourceRights(const OwnerRef& owner, int restype, ResourceListPlace place);
