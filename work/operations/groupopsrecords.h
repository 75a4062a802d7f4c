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

// The records a window fills for a group operation (GroupOps) and reads back after the
// operation has reported. The window and the thread share each record (std::shared_ptr); the thread writes
// only the "out" fields, and the window reads them only after the report, so a record needs
// no lock. Whatever the thread stores in a record belongs to the record.

// What EnumGroups found. A list is nullopt when its request failed, came back empty or was not
// asked for.
struct tagGroupLists {
    FacadeList<tagEnumGroupParam> groups;
    int groupsCode = kResultRequestFailed;  // the group list's own code: 0 when the service gave it
    FacadeList<tagEnumApplyParam> applications;
    FacadeList<tagEnumApplyParam> invitations;
};

// The record of an operation that calls one service method: the window fills the method's own
// request record, the thread writes the operation's result. Each operation has its own, so
// reading another operation's result does not compile.
template <class Request, class Result>
struct tagGroupMethodOp {
    Request request;  // in
    Result result{};  // out
};

// EnumGroups: the user's groups, with the open applications and invitations on request.
struct tagEnumGroups {
    bool withRequests = false;  // in
    tagGroupLists result;       // out
};

// RemoveMember, SetGroupCard, Invite, Exit, Dismiss: the success flag 1/0. Invite appends
// "=code" to each of request.ids.
using tagOutGroup = tagGroupMethodOp<tagOutGroupParam, int>;
using tagSetGroupCard = tagGroupMethodOp<tagSetGroupCardParam, int>;
using tagInviteJoinGroup = tagGroupMethodOp<tagInviteJoinGroupParam, int>;
using tagExitGroup = tagGroupMethodOp<tagExitGroupParam, int>;
using tagDismissGroup = tagGroupMethodOp<tagDismissGroupParam, int>;
// Join: the service's code (request.groupid and remark).
using tagJointoGroup = tagGroupMethodOp<tagJointoGroupParam, int>;
// EnumContacts: the contacts of request.groupid in company request.companyid.
using tagEnumGroupContacts = tagGroupMethodOp<tagEnumGroupContactParam, FacadeList<tagEnumGroupContactParam>>;
// CompanyBaseinfo: company request.companyid; null when the service gave none.
using tagCompanyBaseinfo = tagGroupMethodOp<tagGetCompanyBaseinfoParam, std::unique_ptr<tagGetCompanyBaseinfoParam>>;
// Search: the groups whose names hold request.groupname.
using tagSearchGroups = tagGroupMethodOp<tagSearchGroupParam, FacadeList<tagSearchGroupParam>>;
// EnumFixedGroupMembers: every member of fixed group request.groupid of company request.companyid.
using tagEnumFixedGroupMembers = tagGroupMethodOp<tagEnumfixgroupmemberParam, FacadeList<tagEnumfixgroupmemberParam>>;
// EnumAdminGroups: the groups administered below group request.parentid.
using tagEnumAdminGroups = tagGroupMethodOp<tagEnumGroupParam, FacadeList<tagEnumGroupParam>>;

// DownMemberCard: card cardId as the member card shown in group groupId.
struct tagDownMemberCard {
    QString cardId;                               // in
    QString groupId;                              // in
    std::unique_ptr<tagDownCardNewParam> result;  // out: null when the service gave none
};

// GroupInfo: a group's record, and on request an exchange asked of a member's card.
struct tagGroupInfo {
    QString groupId;                            // in
    bool askExchange = false;                   // in: also asks card exchangeCardId for an exchange
    QString exchangeCardId;                     // in
    std::unique_ptr<tagEnumGroupParam> result;  // out: null when the service gave none
    int exchangeAsked = 0;                      // out: the exchange request's success flag 1/0
};

// DeleteResources: resources of a group's own (ownerKind 0); other owners send nothing.
struct tagDeleteResources {
    int ownerKind = 0;  // in
    QStringList ids;    // in
    int result = 0;     // out: success flag 1/0
};

// ResourceInfo: the details of resource datumId of owner kind ownerKind.
struct tagResourceInfo {
    QString datumId;                                       // in
    int ownerKind = 0;                                     // in
    std::unique_ptr<tagGroupGetResourceInfoParam> result;  // out: null when the service gave none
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

// AddResource, AddFixedGroupResource and UploadFile:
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
    QString resultId;                     // out
    std::optional<QStringList> attaches;  // in: attachment resource ids
    TransferProgress progress;            // moved by the transfers; may be empty
};
