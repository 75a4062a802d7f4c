#pragma once
#include "core/base/globals.h"
#include "records/cardrecords.h"
#include "records/companyrecords.h"
#include "records/fixedgrouprecords.h"
#include "records/grouprecords.h"
#include "work/facades/facadelist.h"
#include "work/threads/progressrelay.h"

#include <QIODevice>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <variant>

// The records a window fills for a group operation (GroupOps) and reads back after the
// operation has reported. The window and the thread share each record (std::shared_ptr); the thread writes
// only the "out" fields, and the window reads them only after the report, so a record needs
// no lock. Whatever the thread stores in a record belongs to the record.

// EnumGroups: the user's groups, and on request the open applications and invitations.
// A list is nullopt when its request failed, came back empty or was not asked for.
struct tagGroupLists {
    FacadeList<tagEnumGroupParam> groups;
    int groupsCode = kResultRequestFailed;  // the group list's own code: 0 when the service gave it
    FacadeList<tagEnumApplyParam> applications;
    FacadeList<tagEnumApplyParam> invitations;
};

// What an operation on tagGroupParam leaves in `result`; monostate until an operation that
// fills it has run. Lists are nullopt and records null when the service gave none.
using GroupParamResult = std::variant<std::monostate,
                                      tagGroupLists,                                  // EnumGroups
                                      FacadeList<tagEnumGroupContactParam>,           // EnumContacts
                                      std::unique_ptr<tagGetCompanyBaseinfoParam>,    // CompanyBaseinfo
                                      std::unique_ptr<tagDownCardNewParam>,           // DownMemberCard
                                      std::unique_ptr<tagEnumGroupParam>,             // GroupInfo
                                      FacadeList<tagSearchGroupParam>,                // Search
                                      std::unique_ptr<tagGroupGetResourceInfoParam>,  // ResourceInfo
                                      FacadeList<tagEnumfixgroupmemberParam>,         // EnumFixedGroupMembers
                                      FacadeList<tagEnumGroupParam>>;                 // EnumAdminGroups

// The general record of the operations that take a few ids.
struct tagGroupParam {
    GroupParamResult result;  // out
    int resultCode = 0;       // out: success flag 1/0, or the code of Join
    QString firstId;          // in: group, card, company or resource id, as the operation says
    QString secondId;         // in: member, card, company id, remark or search text
    int flag = 0;             // in
    QStringList idList;       // in: invitees (Invite: each line ends "=code" afterwards), resources (DeleteResources)
};

// EnumMembers: one page of a group's members.
struct tagGroupMemberParam {
    int total = 0;                               // out: the service's count, on success only
    QString groupId;                             // in
    int pageNo = 0;                              // in
    int pageSize = 0;                            // in
    FacadeList<tagEnumGroupMemberParam> result;  // out
};

// Create: a new group, entered with the user's default card.
struct tagCreateGroup {
    QString groupname;
    QString groupremark;
    int memtype = 0;
    int addmode = 0;
    int cansearch = 0;
    QString grouplogo;
    int grouptype = 0;
    int inviteauth = 0;
    int memvisual = 0;
    int autoex = 0;
    QString cardid;                               // out: the default card the group was created with
    std::unique_ptr<tagCreateGroupParam> result;  // out: "groupid" and "groupno"
};

// EnumResources: one page of the resources of a group, a fixed group or a company.
struct tagEnumResource {
    static constexpr int kOwnerFixedGroup = 2;
    static constexpr int kOwnerCompany = 3;

    int total = 0;                                 // out
    QString ownerId;                               // in
    int restype = 0;                               // in
    int pageNo = 0;                                // in
    int pageSize = 0;                              // in
    QString like;                                  // in
    int ownerKind = 0;                             // in: 2 fixed group, 3 company, other a group (1: department)
    int manager = 0;                               // in: not 0 lists as the group's manager
    FacadeList<tagGroupEnumResourceParam> result;  // out
};

// Modify: changed settings of a group.
struct tagModifyGroup {
    QString groupid;
    QString groupname;
    QString groupremark;
    QString grouplogo;
    int grouptype = 0;
    int memtype = 0;
    int addmode = 0;
    int cansearch = 0;
    int memvisual = 0;
    int inviteauth = 0;
    int autoex = 0;
    std::optional<QStringList> changedkeys;  // unset sends every setting
    int result = 0;                          // out: success flag
};

// AddResource, AddFixedGroupResource, UploadGroupFile, AuthResource and UploadFile:
// publishing a resource and uploading its files.
struct tagSubmitResource {
    QString ownerId;  // group or resource id
    QString title;
    QString remark;
    int restype = 1;
    QString fileName;
    QString checkStr;
    QString checkData1;
    QString checkData2;
    std::shared_ptr<QIODevice> stream;  // the open file, read from the worker thread
    int resultCode = 0;                 // out
    // out, UploadFile: the code of the file's announcement, which LastMethodResult does not carry,
    // so the window can tell an expired session from a refused file
    int uploadCode = 0;
    QString resultId;                                           // out, or in for AuthResource
    std::optional<QStringList> attaches;                        // in: attachment resource ids
    std::unique_ptr<tagGroupUploadGroupfileParam> uploadReply;  // out, UploadGroupFile
    TransferProgress progress;                                  // moved by the transfers; may be empty
};
