/*
 * Turns group calls into service requests: a function fills the record inside a method object, and
 * a facade helper runs it and reduces the reply to a code, a flag, an item or a list. The two
 * calls that act on several people at once run the method first and then let it work out the
 * result from the codes per id. Member lists are also numbered and sorted here before they are
 * handed out.
 */
#include "work/facades/group.h"
#include "work/facades/facademethod.h"

#include "service/group/groupmethods.h"
#include "work/facade.h"

#include <algorithm>

namespace {

// Rank inside one member level, larger first. Types other than 1 and 10 all get 0, so they tie and
// fall through to the sequence.
int TypeRank(int type)
{
    return type == 1 ? 100 : type == 10 ? 10 : 0;
}

}  // namespace

int CtrlJointoGroup(const QString& groupid, const QString& cardid, const QString& remark)
{
    With<TJointoGroupMethod> m;
    m.request.groupid = groupid;
    m.request.cardid = cardid;
    m.request.remark = remark;
    // Set to 1 even when `cardid` is empty; CtrlCreateGroup does the same.
    m.request.usecardid = 1;
    return facade::Code(m);
}

bool CtrlInviteJoinGroup(QStringList& ids, const QString& groupid, const QString& remark)
{
    With<TInviteJoinGroupMethod> m;
    m.request = {ids, groupid, remark};
    // Leaves before the codes are applied, so after a failed call `ids` still holds the plain ids.
    if (!facade::Perform(m).performed)
        return false;
    // Rewrites the caller's list in place; afterwards its lines no longer serve as ids for another
    // call.
    return m.ApplyCodesPerId(ids);
}

bool CtrlAgreeGroup(const QString& authid, int flag)
{
    With<TAgreeGroupMethod> m;
    m.request = {authid, flag};
    return facade::Flag(m);
}

bool CtrlAgreeInvitreGroup(const QString& authid, const QString& cardid, int flag)
{
    With<TAgreeInvitreGroupMethod> m;
    m.request = {authid, cardid, flag};
    return facade::Flag(m, {202});
}

bool CtrlExitGroup(const QString& groupid)
{
    With<TExitGroupMethod> m;
    m.request.groupid = groupid;
    return facade::Flag(m);
}

bool CtrlDismissGroup(const QString& groupid)
{
    With<TDismissGroupMethod> m;
    m.request.groupid = groupid;
    return facade::Flag(m);
}

bool CtrlOutGroup(const QString& groupid, const QString& generalid)
{
    With<TOutGroupMethod> m;
    m.request.groupid = groupid;
    m.request.generalid = generalid;
    return facade::Flag(m);
}

FacadeList<tagEnumGroupMemberParam> CtrlEnumGroupMember(int* total, const QString& groupid, int pageno,
                                                        int countperpage)
{
    With<TEnumGroupMemberMethod> m;
    m.request.groupid = groupid;
    m.request.pageno = pageno;
    m.request.countperpage = countperpage;
    auto members = facade::ListOrNull(m, total);
    if (!members)
        return members;
    // The service's order must be written down before the sort: std::sort is not stable, and the
    // last step of GroupMemberCompare reads this number to break ties.
    for (std::size_t i = 0; i < members->size(); ++i)
        (*members)[i]->sequence = int(i);
    // The comparison must stay a strict "less than": equal members give 0, which is not below 0,
    // as std::sort requires.
    std::sort(members->begin(), members->end(),
              [](const auto& a, const auto& b) { return GroupMemberCompare(*a, *b) < 0; });
    return members;
}

// Compares level, then type rank, then sequence. At equal levels, type 10 with sequence 0 against
// type 1 with sequence 5 gives ranks 10 and 100, so the result is 1 and `b` goes first. Types 3
// and 7 both rank 0, so sequences 0 and 5 decide with -5.
int GroupMemberCompare(const tagEnumGroupMemberParam& a, const tagEnumGroupMemberParam& b)
{
    if (a.memlevel != b.memlevel)
        return a.memlevel > b.memlevel ? -1 : 1;
    const int ra = TypeRank(a.type);
    const int rb = TypeRank(b.type);
    if (ra != rb)
        return ra > rb ? -1 : 1;
    // Counts on both sequences being set, as CtrlEnumGroupMember does. List positions are never
    // negative, so the subtraction cannot overflow.
    return a.sequence - b.sequence;
}

bool CtrlModifyGroup(const QString& groupid, const QString& groupname, const QString& groupremark,
                     const QString& grouplogo, int grouptype, int memtype, int addmode, int cansearch, int memvisual,
                     int inviteauth, int autoex, const QStringList* changedkeys)
{
    With<TModifyGroupMethod> m;
    auto& r = m.request;
    r.groupid = groupid;
    r.groupname = groupname;
    r.groupremark = groupremark;
    r.grouplogo = grouplogo;
    r.grouptype = grouptype;
    r.memtype = memtype;
    r.addmode = addmode;
    r.cansearch = cansearch;
    r.memvisual = memvisual;
    r.inviteauth = inviteauth;
    r.autoex = autoex;
    // The record above is filled with every value, named or not; the key list alone narrows what
    // is sent.
    if (changedkeys)
        r.changedkeys = *changedkeys;
    return facade::Flag(m);
}

bool CtrlSetGroupCard(const QString& groupid, const QString& newcardid)
{
    With<TSetGroupCardMethod> m;
    m.request = {groupid, newcardid};
    return facade::Flag(m);
}

bool CtrlAddGroupMember(const QString& companyid, const QString& groupid,
                        const QList<tagAddGroupMemberIdsParam>& members)
{
    With<TAddGroupMemberMethod> m;
    m.request = {companyid, groupid, members};
    if (!facade::Perform(m).performed)
        return false;
    // `members` is const, so unlike CtrlInviteJoinGroup the caller gets no code per person back,
    // only the combined result.
    return m.ApplyCodesPerId(members);
}

std::unique_ptr<tagCreateGroupParam> CtrlCreateGroup(const QString& groupname, const QString& groupremark, int memtype,
                                                     int addmode, int cansearch, const QString& grouplogo,
                                                     int grouptype, int inviteauth, int memvisual, int autoex,
                                                     const QString& cardid)
{
    With<TCreateGroupMethod> m;
    auto& r = m.request;
    r.groupname = groupname;
    r.groupremark = groupremark;
    r.memtype = memtype;
    r.addmode = addmode;
    r.cansearch = cansearch;
    r.grouplogo = grouplogo;
    r.grouptype = grouptype;
    r.inviteauth = inviteauth;
    r.memvisual = memvisual;
    r.autoex = autoex;
    r.cardid = cardid;
    r.usecardid = 1;
    return facade::Item(m);
}

FacadeList<tagEnumGroupParam> CtrlEnumAdminGroup(const QString& parentid, int pageno, int countperpage)
{
    With<TEnumAdminGroupMethod> m;
    m.request.parentid = parentid;
    m.request.pageno = pageno;
    m.request.countperpage = countperpage;
    return facade::ListOrNull(m);
}

FacadeList<tagEnumGroupParam> CtrlEnumGroup(int pageno, int countperpage)
{
    With<TEnumGroupMethod> m;
    m.request.pageno = pageno;
    m.request.countperpage = countperpage;
    return facade::ListOrNull(m);
}

FacadeList<tagEnumApplyParam> CtrlEnumInviteGroup(int pageno, int countperpage)
{
    With<TEnumInviteGroupMethod> m;
    m.request.pageno = pageno;
    m.request.countperpage = countperpage;
    return facade::ListOrNull(m);
}

FacadeList<tagEnumApplyParam> CtrlEnumApplyGroup(int pageno, int countperpage)
{
    With<TEnumApplyGroupMethod> m;
    m.request.pageno = pageno;
    m.request.countperpage = countperpage;
    return facade::ListOrNull(m);
}

FacadeList<tagSearchGroupParam> CtrlSearchGroup(const QString& like)
{
    With<TSearchGroupMethod> m;
    // The search text travels in the groupname field of the request.
    m.request.groupname = like;
    return facade::ListOrNull(m);
}

FacadeList<tagEnumGroupContactParam> CtrlEnumGroupContact(const QString& groupid, const QString& companyid)
{
    With<TEnumGroupContactMethod> m;
    m.request.groupid = groupid;
    m.request.companyid = companyid;
    return facade::ListOrNull(m);
}

std::unique_ptr<tagEnumGroupParam> CtrlGetGroupInfo(const QString& groupid, int flag)
{
    With<TGetGroupInfoMethod> m;
    m.request.groupid = groupid;
    m.request.flag = flag;
    return facade::Item(m);
}
