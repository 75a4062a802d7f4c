/*
 * Carries out one numbered group operation on a worker thread, with the record as both input and
 * output. Execute calls Run, which matches the number with the kind of record it needs and passes
 * that record to the method for it; a mismatch is logged instead. The facade's answer goes into
 * the record and NotifyDone comes last, so the window finds the results in place when it is told.
 * Nothing here locks the record, so the window must not touch it between the start and the report.
 */
#include "work/threads/groupmethodthread.h"
#include "work/threads/resultflag.h"

#include "core/base/log.h"
#include "work/facades/accountcard.h"
#include "work/facades/company.h"
#include "work/facades/group.h"
#include "work/facades/groupresource.h"
#include "work/facades/transfer.h"

namespace {

// The record when it is an R, else null.
template <class R>
R* As(const GroupMethodRecord& record)
{
    // Null comes back both when the variant holds another kind of record and when it holds an R
    // pointer that is itself null, so the callers need only one test.
    const auto* shared = std::get_if<std::shared_ptr<R>>(&record);
    return shared ? shared->get() : nullptr;
}

// The owner kind of a group's own resources; only those are deleted here.
constexpr int kGroupResourceOwner = 0;
// getdatuminfo numbers its origins from 2: owner kind 0 asks as origin 2.
constexpr int kResourceOriginBase = 2;
// downcard's class of a card shown as a group member's card.
constexpr int kGroupMemberCardClass = 9;
// requestex's source of an exchange asked from a group.
constexpr int kExchangeFromGroup = 2;
// upload.qo's origin of group files.
constexpr int kGroupFileOrigin = 2;

}  // namespace

TGroupMethodThread::TGroupMethodThread(int op, GroupMethodRecord record, WinId replyWindow)
    : op_(op), record_(std::move(record))
{
    SetReplyWindow(replyWindow);
}

void TGroupMethodThread::Execute()
{
    // Run returns early from many branches; with the report out here, each of those paths still
    // ends in NotifyDone.
    Run();
    NotifyDone();
}

void TGroupMethodThread::Run()
{
    // A branch that has its record returns. A break means the record did not fit and leads to the
    // log line below the switch.
    switch (op_) {
    case kEnumMembers:
        if (auto* p = As<tagGroupMemberParam>(record_))
            return EnumMembers(*p);
        break;
    case kCreate:
        if (auto* p = As<tagCreateGroup>(record_))
            return Create(*p);
        break;
    case kEnumResources:
        if (auto* p = As<tagEnumResource>(record_))
            return EnumResources(*p);
        break;
    case kModify:
        if (auto* p = As<tagModifyGroup>(record_))
            return Modify(*p);
        break;
    case kAddResource:
    case kUploadGroupFile:
    case kAuthResource:
    case kUploadFile:
    case kAddFixedGroupResource:
        if (auto* p = As<tagSubmitResource>(record_))
            return RunSubmit(*p);
        break;
    default:
        // The range spans 0 to 24, but the numbers with a record of their own were caught above,
        // so what passes here works on a tagGroupParam: 13 does, while 25 or -1 goes to the log.
        if (op_ >= kEnumGroups && op_ <= kDismiss) {
            if (auto* p = As<tagGroupParam>(record_))
                return RunParam(*p);
        }
        break;
    }
    WriteLog(QStringLiteral("group operation %1: unknown number or not its record, nothing run").arg(op_));
}

void TGroupMethodThread::RunParam(tagGroupParam& p)
{
    switch (op_) {
    case kEnumGroups: {
        tagGroupLists lists;
        lists.groups = CtrlEnumGroup(0, 0);
        // Applications and invitations take two more calls and are fetched only for flag 1.
        if (p.flag == 1) {
            lists.applications = CtrlEnumApplyGroup(0, 0);
            lists.invitations = CtrlEnumInviteGroup(0, 0);
        }
        p.result = std::move(lists);
        break;
    }
    case kRemoveMember: p.resultCode = ResultFlag(CtrlOutGroup(p.firstId, p.secondId)); break;
    case kEnumContacts: p.result = CtrlEnumGroupContact(p.firstId, p.secondId); break;
    case kCompanyBaseinfo: p.result = CtrlGetCompanyBaseinfo(p.firstId); break;
    case kDownMemberCard: p.result = CtrlDownCardNew(p.firstId, kGroupMemberCardClass, p.secondId, 1); break;
    case kGroupInfo:
        // A nonzero flag only reads the group. With 0 a card exchange is also requested, from the
        // mycardid that the group's information brings, so that has to be fetched first; if it is
        // missing, no exchange is asked and resultCode keeps its value.
        if (p.flag != 0) {
            p.result = CtrlGetGroupInfo(p.firstId, 1);
        } else {
            auto info = CtrlGetGroupInfo(p.firstId, 0);
            if (info)
                p.resultCode = ResultFlag(CtrlRequestex(info->mycardid, p.secondId, kExchangeFromGroup));
            // The move comes last, because the exchange above still reads info.
            p.result = std::move(info);
        }
        break;
    case kInvite: p.resultCode = ResultFlag(CtrlInviteJoinGroup(p.idList, p.firstId, QString())); break;
    case kSearch: p.result = CtrlSearchGroup(p.secondId); break;
    // The call's own code is kept here, not reduced to a flag.
    case kJoin: p.resultCode = CtrlJointoGroup(p.firstId, QString(), p.secondId); break;
    case kExit: p.resultCode = ResultFlag(CtrlExitGroup(p.firstId)); break;
    case kDeleteResources:
        // For another owner kind nothing is sent and resultCode keeps its value.
        if (p.flag == kGroupResourceOwner)
            p.resultCode = ResultFlag(CtrlDelgroupresource(p.idList));
        break;
    // Flag 0 asks as origin 2, flag 1 as origin 3.
    case kResourceInfo: p.result = CtrlGroupGetResourceInfo(p.firstId, p.flag + kResourceOriginBase); break;
    case kSetGroupCard: p.resultCode = ResultFlag(CtrlSetGroupCard(p.firstId, p.secondId)); break;
    case kEnumFixedGroupMembers: p.result = CtrlEnumfixgroupmember(p.firstId, p.secondId, QString(), 0, 0); break;
    case kEnumAdminGroups: p.result = CtrlEnumAdminGroup(p.firstId, 0, 0); break;
    case kDismiss: p.resultCode = ResultFlag(CtrlDismissGroup(p.firstId)); break;
    default: WriteLog(QStringLiteral("group operation %1 takes another record, nothing run").arg(op_)); break;
    }
}

void TGroupMethodThread::EnumMembers(tagGroupMemberParam& p)
{
    p.result = CtrlEnumGroupMember(&p.total, p.groupId, p.pageNo, p.pageSize);
}

void TGroupMethodThread::Create(tagCreateGroup& p)
{
    // A group is entered with a card; without a default card there is nothing to enter with.
    const auto card = CtrlGetDefaultCard();
    // Leaving here keeps cardid and result as they were; Execute still reports.
    if (!card)
        return;
    // Stored in the record as well, so the window can read which card the group was created with.
    p.cardid = card->cardid;
    p.result = CtrlCreateGroup(p.groupname, p.groupremark, p.memtype, p.addmode, p.cansearch, p.grouplogo, p.grouptype,
                               p.inviteauth, p.memvisual, p.autoex, p.cardid);
}

void TGroupMethodThread::EnumResources(tagEnumResource& p)
{
    // Fixed groups and companies have calls of their own. Any other kind goes to the general call,
    // which is told the kind and gets a nonzero manager as 1.
    switch (p.ownerKind) {
    case tagEnumResource::kOwnerFixedGroup:
        p.result = CtrlEnumfixgroupdatum(&p.total, p.ownerId, p.restype, p.like, p.pageNo, p.pageSize);
        break;
    case tagEnumResource::kOwnerCompany:
        p.result = CtrlEnumcompanydatum(&p.total, p.ownerId, p.restype, p.like, p.pageNo, p.pageSize);
        break;
    default:
        p.result = CtrlGroupEnumResource(&p.total, p.ownerId, p.restype, p.pageNo, p.pageSize, p.like, p.ownerKind,
                                         p.manager != 0 ? 1 : 0);
        break;
    }
}

void TGroupMethodThread::Modify(tagModifyGroup& p)
{
    p.result = ResultFlag(CtrlModifyGroup(p.groupid, p.groupname, p.groupremark, p.grouplogo, p.grouptype, p.memtype,
                                          p.addmode, p.cansearch, p.memvisual, p.inviteauth, p.autoex,
                                          p.changedkeys ? &*p.changedkeys : nullptr));
}

void TGroupMethodThread::RunSubmit(tagSubmitResource& p)
{
    switch (op_) {
    case kAddResource:
        p.resultId = CtrlGroupAddResource(p.ownerId, p.title, p.remark, p.restype, p.attaches ? &*p.attaches : nullptr);
        break;
    case kAddFixedGroupResource:
        // Missing attaches become an empty list here, whereas kAddResource passes null for them.
        p.resultId =
            CtrlAddfixgroupresource(p.ownerId, p.title, p.remark, p.restype, p.attaches.value_or(QStringList()));
        break;
    case kUploadGroupFile:
        // Two steps: the reply to the first call names the resid under which the bytes are then
        // sent. Without a reply no bytes go out and resultCode keeps its value.
        p.uploadReply = CtrlGroupUploadGroupfile(p.ownerId, p.fileName, p.checkStr);
        if (p.uploadReply) {
            // The service takes a group file whole, from its first byte.
            ProgressRelay relay(p.progress);
            p.resultCode = CtrlUploadResPiece(p.uploadReply->resid, QStringLiteral("0"), p.stream.get(),
                                              kGroupFileOrigin, relay.Bar());
        }
        break;
    case kAuthResource: {
        bool granted = false;
        // Here resultId is input, the resource to authorise. The loop ends at the first grant: one
        // refusal followed by a grant makes two calls, and after four refusals granted is still
        // false.
        for (int i = 0; i < kAuthTries && !granted; ++i)
            granted = CtrlAuthGroupDatum(p.ownerId, p.resultId, {});
        p.resultCode = ResultFlag(granted);
        break;
    }
    case kUploadFile: {
        // 0: the service wants the bytes from the reply's start position; 203: it holds them.
        int code = -1;
        int status = 200;
        const auto reply = CtrlUploadfile(&code, p.fileName, p.checkStr, p.checkData1, p.checkData2);
        p.uploadCode = code;
        // The id is kept whenever a reply came, also when no bytes have to be sent.
        if (reply)
            p.resultId = reply->resid;
        if (code == 0) {
            ProgressRelay relay(p.progress);
            status = reply
                ? CtrlUploadFilePiece(reply->resid, QString::number(reply->startpos), p.stream.get(), relay.Bar())
                : 0;
        }
        // 0 means success here. The already-held code gives 0 with nothing sent, and code 0 gives
        // 0 only if the transfer returned 200; code 0 without a reply sets status to 0 and so ends
        // as -1.
        p.resultCode = (code == kUploadAlreadyHeld || (code == 0 && status == 200)) ? 0 : -1;
        break;
    }
    default: break;
    }
}
