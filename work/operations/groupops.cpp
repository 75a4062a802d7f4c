/*
 * Builds the group operations: each function pairs a shared record with a lambda that turns the
 * record's inputs into service calls and writes the outcome back. Most make a single call; the
 * others chain calls where a later one needs an earlier answer, as with the default card before a
 * group is created or the announcement before a file's bytes are sent. The lambdas run on a worker
 * and share only the record with the window, so the outputs may be read only after the report.
 */
#include "work/operations/groupops.h"
#include "work/operations/recordoperation.h"

#include "core/base/globals.h"
#include "core/base/log.h"
#include "work/facades/cards.h"
#include "work/facades/chathistory.h"
#include "work/facades/company.h"
#include "work/facades/group.h"
#include "work/facades/groupresource.h"
#include "work/facades/transfer.h"
#include "work/threads/resultflag.h"

#include <utility>

namespace GroupOps {
namespace {

// The owner kind of a group's own resources; only those are deleted here.
constexpr int kGroupResourceOwner = 0;
// getdatuminfo numbers its origins from 2: owner kind 0 asks as origin 2.
constexpr int kResourceOriginBase = 2;
// downcard's class of a card shown as a group member's card.
constexpr int kGroupMemberCardClass = 9;
// requestex's source of an exchange asked from a group.
constexpr int kExchangeFromGroup = 2;

// The thread of operation `name`.
template <class R, class Run>
Operation On(const char* name, std::shared_ptr<R> record, Run run)
{
    return OnRecord("group", name, std::move(record), std::move(run));
}

}  // namespace

Operation EnumGroups(std::shared_ptr<tagEnumGroups> p)
{
    return On("EnumGroups", std::move(p), [](tagEnumGroups& r) {
        // The lists are gathered in a local and moved into the record together, so a call that
        // throws on the way leaves r.result as it was.
        tagGroupLists lists;
        lists.groups = CtrlEnumGroup(0, 0);
        // The code has to be taken before the next two requests, which leave codes of their own;
        // read later, it could describe the invitations instead of the groups.
        lists.groupsCode = ThreadMethodResult;
        if (r.withRequests) {
            lists.applications = CtrlEnumApplyGroup(0, 0);
            lists.invitations = CtrlEnumInviteGroup(0, 0);
        }
        r.result = std::move(lists);
    });
}

Operation EnumMembers(std::shared_ptr<tagGroupMemberParam> p)
{
    return On("EnumMembers", std::move(p), [](tagGroupMemberParam& r) {
        r.result = CtrlEnumGroupMember(&r.total, r.groupId, r.pageNo, r.pageSize);
    });
}

Operation RemoveMember(std::shared_ptr<tagOutGroup> p)
{
    return On("RemoveMember", std::move(p),
              [](tagOutGroup& r) { r.result = ResultFlag(CtrlOutGroup(r.request.groupid, r.request.generalid)); });
}

Operation EnumContacts(std::shared_ptr<tagEnumGroupContacts> p)
{
    return On("EnumContacts", std::move(p),
              [](tagEnumGroupContacts& r) { r.result = CtrlEnumGroupContact(r.request.groupid, r.request.companyid); });
}

Operation CompanyBaseinfo(std::shared_ptr<tagCompanyBaseinfo> p)
{
    return On("CompanyBaseinfo", std::move(p),
              [](tagCompanyBaseinfo& r) { r.result = CtrlGetCompanyBaseinfo(r.request.companyid); });
}

Operation DownMemberCard(std::shared_ptr<tagDownMemberCard> p)
{
    return On("DownMemberCard", std::move(p),
              [](tagDownMemberCard& r) { r.result = CtrlDownCardNew(r.cardId, kGroupMemberCardClass, r.groupId, 1); });
}

Operation GroupInfo(std::shared_ptr<tagGroupInfo> p)
{
    return On("GroupInfo", std::move(p), [](tagGroupInfo& r) {
        if (!r.askExchange) {
            r.result = CtrlGetGroupInfo(r.groupId, 1);
            return;
        }
        // The record is fetched first because it carries mycardid, the card the exchange is asked
        // with.
        auto info = CtrlGetGroupInfo(r.groupId, 0);
        // Without a group record no exchange is asked and exchangeAsked stays 0, the same value as
        // a failed request; a null result tells the two apart.
        if (info)
            r.exchangeAsked = ResultFlag(CtrlRequestex(info->mycardid, r.exchangeCardId, kExchangeFromGroup));
        // Moved only now, since info is null after the move and mycardid is read from it above.
        r.result = std::move(info);
    });
}

Operation Invite(std::shared_ptr<tagInviteJoinGroup> p)
{
    return On("Invite", std::move(p), [](tagInviteJoinGroup& r) {
        r.result = ResultFlag(CtrlInviteJoinGroup(r.request.ids, r.request.groupid, r.request.remark));
    });
}

Operation Search(std::shared_ptr<tagSearchGroups> p)
{
    return On("Search", std::move(p), [](tagSearchGroups& r) { r.result = CtrlSearchGroup(r.request.groupname); });
}

Operation Join(std::shared_ptr<tagJointoGroup> p)
{
    return On("Join", std::move(p), [](tagJointoGroup& r) {
        // The code is stored as it comes, not through ResultFlag, so it must not be read as a 1/0
        // flag like the results of Invite or Exit.
        r.result = CtrlJointoGroup(r.request.groupid, r.request.cardid, r.request.remark);
    });
}

Operation Exit(std::shared_ptr<tagExitGroup> p)
{
    return On("Exit", std::move(p), [](tagExitGroup& r) { r.result = ResultFlag(CtrlExitGroup(r.request.groupid)); });
}

Operation Create(std::shared_ptr<tagCreateGroup> p)
{
    return On("Create", std::move(p), [](tagCreateGroup& r) {
        // A group is entered with a card; without a default card there is nothing to enter with.
        const auto card = CtrlGetDefaultCard();
        // Leaving here keeps both cardid and result unset. When the creation itself fails, cardid
        // is already filled, so the window can tell the two cases apart.
        if (!card)
            return;
        r.cardid = card->cardid;
        r.result = CtrlCreateGroup(r.groupname, r.groupremark, r.memtype, r.addmode, r.cansearch, r.grouplogo,
                                   r.grouptype, r.inviteauth, r.memvisual, r.autoex, r.cardid);
    });
}

Operation EnumResources(std::shared_ptr<tagEnumResource> p)
{
    return On("EnumResources", std::move(p), [](tagEnumResource& r) {
        // The filter like stands before the page numbers in the first two calls but after them in
        // the third.
        switch (r.ownerKind) {
        case tagEnumResource::kOwnerFixedGroup:
            r.result = CtrlEnumfixgroupdatum(&r.total, r.ownerId, r.restype, r.like, r.pageNo, r.pageSize);
            break;
        case tagEnumResource::kOwnerCompany:
            r.result = CtrlEnumcompanydatum(&r.total, r.ownerId, r.restype, r.like, r.pageNo, r.pageSize);
            break;
        default:
            // Kinds other than 2 and 3 land here and are passed on, so a department goes out as 1.
            // Any manager value but 0 is sent as 1.
            r.result = CtrlGroupEnumResource(&r.total, r.ownerId, r.restype, r.pageNo, r.pageSize, r.like, r.ownerKind,
                                             r.manager != 0 ? 1 : 0);
            break;
        }
    });
}

Operation DeleteResources(std::shared_ptr<tagDeleteResources> p)
{
    return On("DeleteResources", std::move(p), [](tagDeleteResources& r) {
        // For other owner kinds result stays 0, which reads the same as a failed deletion.
        if (r.ownerKind == kGroupResourceOwner)
            r.result = ResultFlag(CtrlDelgroupresource(r.ids));
    });
}

Operation ResourceInfo(std::shared_ptr<tagResourceInfo> p)
{
    return On("ResourceInfo", std::move(p), [](tagResourceInfo& r) {
        // Owner kind 3, for example, asks as origin 5.
        r.result = CtrlGroupGetResourceInfo(r.datumId, r.ownerKind + kResourceOriginBase);
    });
}

Operation AddResource(std::shared_ptr<tagSubmitResource> p)
{
    return On("AddResource", std::move(p), [](tagSubmitResource& r) {
        // The pointer leads into the record's own list, or is null when no attachments were set.
        // It stays valid during the call because the record outlives it.
        r.resultId = CtrlGroupAddResource(r.ownerId, r.title, r.remark, r.restype, r.attaches ? &*r.attaches : nullptr);
    });
}

Operation Modify(std::shared_ptr<tagModifyGroup> p)
{
    return On("Modify", std::move(p), [](tagModifyGroup& r) {
        // The order of the settings differs from CtrlCreateGroup, and most are plain ints, so a
        // swapped pair would still compile. A set but empty changedkeys goes as a pointer, not as
        // null.
        r.result = ResultFlag(CtrlModifyGroup(r.groupid, r.groupname, r.groupremark, r.grouplogo, r.grouptype,
                                              r.memtype, r.addmode, r.cansearch, r.memvisual, r.inviteauth, r.autoex,
                                              r.changedkeys ? &*r.changedkeys : nullptr));
    });
}

Operation SetGroupCard(std::shared_ptr<tagSetGroupCard> p)
{
    return On("SetGroupCard", std::move(p), [](tagSetGroupCard& r) {
        r.result = ResultFlag(CtrlSetGroupCard(r.request.groupid, r.request.newcardid));
    });
}

Operation UploadFile(std::shared_ptr<tagSubmitResource> p)
{
    return On("UploadFile", std::move(p), [](tagSubmitResource& r) {
        // 0: the service wants the bytes from the reply's start position; 203: it holds them.
        int code = -1;
        // This starting value counts only together with code 0, and in that case the transfer
        // below replaces it.
        int status = 200;
        const auto reply = CtrlUploadfile(&code, r.fileName, r.checkStr, r.checkData1, r.checkData2);
        r.uploadCode = code;
        // The id is kept even if the transfer then fails, so a filled resultId does not prove an
        // upload; resultCode decides.
        if (reply)
            r.resultId = reply->resid;
        if (code == 0) {
            ProgressRelay relay(r.progress);
            // A code of 0 without a reply gives neither a resource id nor a start position, so
            // nothing is sent and status 0 makes the operation fail.
            status = reply
                ? CtrlUploadFilePiece(reply->resid, QString::number(reply->startpos), r.stream.get(), relay.Bar())
                : 0;
        }
        // Code 203 gives 0 without a transfer, code 0 with status 200 gives 0, code 0 with status
        // 500 gives -1, and an announcement that leaves code at -1 gives -1.
        r.resultCode = (code == kUploadAlreadyHeld || (code == 0 && status == 200)) ? 0 : -1;
    });
}

Operation AddFixedGroupResource(std::shared_ptr<tagSubmitResource> p)
{
    return On("AddFixedGroupResource", std::move(p), [](tagSubmitResource& r) {
        // Unlike AddResource, an unset attachment list is sent here as an empty one.
        r.resultId =
            CtrlAddfixgroupresource(r.ownerId, r.title, r.remark, r.restype, r.attaches.value_or(QStringList()));
    });
}

Operation EnumFixedGroupMembers(std::shared_ptr<tagEnumFixedGroupMembers> p)
{
    return On("EnumFixedGroupMembers", std::move(p), [](tagEnumFixedGroupMembers& r) {
        r.result = CtrlEnumfixgroupmember(r.request.groupid, r.request.companyid, QString(), 0, 0);
    });
}

Operation EnumAdminGroups(std::shared_ptr<tagEnumAdminGroups> p)
{
    return On("EnumAdminGroups", std::move(p),
              [](tagEnumAdminGroups& r) { r.result = CtrlEnumAdminGroup(r.request.parentid, 0, 0); });
}

Operation Dismiss(std::shared_ptr<tagDismissGroup> p)
{
    return On("Dismiss", std::move(p),
              [](tagDismissGroup& r) { r.result = ResultFlag(CtrlDismissGroup(r.request.groupid)); });
}

}  // namespace GroupOps
