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

// The user's groups, with withRequests also the open applications and invitations.
Operation EnumGroups(std::shared_ptr<tagEnumGroups> p);
// One page of a group's members and the service's total.
Operation EnumMembers(std::shared_ptr<tagGroupMemberParam> p);
// Removes member request.generalid from group request.groupid.
Operation RemoveMember(std::shared_ptr<tagOutGroup> p);
// The contacts of a group in a company.
Operation EnumContacts(std::shared_ptr<tagEnumGroupContacts> p);
// The base information of a company.
Operation CompanyBaseinfo(std::shared_ptr<tagCompanyBaseinfo> p);
// A card as the member card shown in a group.
Operation DownMemberCard(std::shared_ptr<tagDownMemberCard> p);
// A group's record; with askExchange it also asks card exchangeCardId for an exchange with the
// user's card in that group.
Operation GroupInfo(std::shared_ptr<tagGroupInfo> p);
// Invites request.ids into group request.groupid; each id gets "=code" appended.
Operation Invite(std::shared_ptr<tagInviteJoinGroup> p);
// The groups whose names hold request.groupname.
Operation Search(std::shared_ptr<tagSearchGroups> p);
// Asks to join group request.groupid with request.remark; result is the service's code.
Operation Join(std::shared_ptr<tagJointoGroup> p);
// Leaves a group.
Operation Exit(std::shared_ptr<tagExitGroup> p);
// Creates a group entered with the user's default card; nothing without one.
Operation Create(std::shared_ptr<tagCreateGroup> p);
// One page of the resources of a group, a fixed group or a company.
Operation EnumResources(std::shared_ptr<tagEnumResource> p);
// Deletes resources of a group (owner kind 0); other owners send nothing.
Operation DeleteResources(std::shared_ptr<tagDeleteResources> p);
// The details of a resource.
Operation ResourceInfo(std::shared_ptr<tagResourceInfo> p);
// Publishes a resource in group ownerId (resultId the new resource).
Operation AddResource(std::shared_ptr<tagSubmitResource> p);
// Changes a group's settings (result 1/0).
Operation Modify(std::shared_ptr<tagModifyGroup> p);
// Shows card request.newcardid in group request.groupid.
Operation SetGroupCard(std::shared_ptr<tagSetGroupCard> p);
// Announces a file and sends the bytes the service lacks (resultCode 0 or -1, resultId,
// uploadCode the announcement's code).
Operation UploadFile(std::shared_ptr<tagSubmitResource> p);
// Publishes a resource in fixed group ownerId (resultId the new resource).
Operation AddFixedGroupResource(std::shared_ptr<tagSubmitResource> p);
// Every member of a fixed group of a company.
Operation EnumFixedGroupMembers(std::shared_ptr<tagEnumFixedGroupMembers> p);
// The groups administered below a group.
Operation EnumAdminGroups(std::shared_ptr<tagEnumAdminGroups> p);
// Dismisses a group.
Operation Dismiss(std::shared_ptr<tagDismissGroup> p);

}  // namespace GroupOps
