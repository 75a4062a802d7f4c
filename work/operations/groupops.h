#pragma once
#include "work/operations/groupopsrecords.h"
#include "work/operations/operationthread.h"

#include <memory>

// The group operations of the groups area, its dialogs and the company windows that show
// groups. Each one makes the thread a window runs behind its wait box (RunOperation); the
// thread runs the named calls on a pooled worker, writes the outcome into the shared record
// and reports, also when a call failed. The codes are left in LastMethodResult by the facades,
// so the thread's ResultCode() is the code of its last call.
namespace GroupOps {

// Authorising a resource is tried this often until the service agrees.
inline constexpr int kAuthTries = 4;

// The user's groups; flag 1 also the open applications and invitations (result tagGroupLists).
Operation EnumGroups(std::shared_ptr<tagGroupParam> p);
// One page of a group's members and the service's total.
Operation EnumMembers(std::shared_ptr<tagGroupMemberParam> p);
// Removes member secondId from group firstId (resultCode 1/0).
Operation RemoveMember(std::shared_ptr<tagGroupParam> p);
// The contacts of group firstId in company secondId.
Operation EnumContacts(std::shared_ptr<tagGroupParam> p);
// The base information of company firstId.
Operation CompanyBaseinfo(std::shared_ptr<tagGroupParam> p);
// Card secondId as the member card shown in group firstId.
Operation DownMemberCard(std::shared_ptr<tagGroupParam> p);
// Group firstId; with flag 0 it also asks card secondId for an exchange with the user's card
// in that group (resultCode 1/0).
Operation GroupInfo(std::shared_ptr<tagGroupParam> p);
// Invites idList into group firstId; each id gets "=code" appended (resultCode 1/0).
Operation Invite(std::shared_ptr<tagGroupParam> p);
// The groups whose names hold secondId.
Operation Search(std::shared_ptr<tagGroupParam> p);
// Asks to join group firstId with remark secondId; resultCode is the service's code.
Operation Join(std::shared_ptr<tagGroupParam> p);
// Leaves group firstId (resultCode 1/0).
Operation Exit(std::shared_ptr<tagGroupParam> p);
// Creates a group entered with the user's default card; nothing without one.
Operation Create(std::shared_ptr<tagCreateGroup> p);
// One page of the resources of a group, a fixed group or a company.
Operation EnumResources(std::shared_ptr<tagEnumResource> p);
// Deletes resources idList of a group (flag 0, the owner kind); other owners send nothing.
Operation DeleteResources(std::shared_ptr<tagGroupParam> p);
// The details of resource firstId of owner kind flag.
Operation ResourceInfo(std::shared_ptr<tagGroupParam> p);
// Publishes a resource in group ownerId (resultId the new resource).
Operation AddResource(std::shared_ptr<tagSubmitResource> p);
// Registers a group file and sends it whole (uploadReply, resultCode the transfer's status).
Operation UploadGroupFile(std::shared_ptr<tagSubmitResource> p);
// Grants resource resultId of group ownerId, up to kAuthTries times (resultCode 1/0).
Operation AuthResource(std::shared_ptr<tagSubmitResource> p);
// Changes a group's settings (result 1/0).
Operation Modify(std::shared_ptr<tagModifyGroup> p);
// Shows card secondId in group firstId (resultCode 1/0).
Operation SetGroupCard(std::shared_ptr<tagGroupParam> p);
// Announces a file and sends the bytes the service lacks (resultCode 0 or -1, resultId,
// uploadCode the announcement's code).
Operation UploadFile(std::shared_ptr<tagSubmitResource> p);
// Publishes a resource in fixed group ownerId (resultId the new resource).
Operation AddFixedGroupResource(std::shared_ptr<tagSubmitResource> p);
// Every member of fixed group firstId of company secondId.
Operation EnumFixedGroupMembers(std::shared_ptr<tagGroupParam> p);
// The groups administered below group firstId.
Operation EnumAdminGroups(std::shared_ptr<tagGroupParam> p);
// Dismisses group firstId (resultCode 1/0).
Operation Dismiss(std::shared_ptr<tagGroupParam> p);

}  // namespace GroupOps
