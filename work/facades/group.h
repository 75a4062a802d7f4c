#pragma once
#include "records/grouprecords.h"
#include "work/facades/facadelist.h"

#include <QStringList>

#include <memory>

// The facades of personal groups and company discussion groups, and the order of member lists.
// Each writes LastMethodResult.

// The service's code (a failure code when no usable reply came).
int CtrlJointoGroup(const QString& groupid, const QString& cardid, const QString& remark);
// Each line of `ids` becomes "id=code" (-911 for an id the reply does not name); 203 (already
// invited) counts as success. LastMethodResult holds the last id's code.
bool CtrlInviteJoinGroup(QStringList& ids, const QString& groupid, const QString& remark);
bool CtrlAgreeGroup(const QString& authid, int flag);
// 202 also counts as success.
bool CtrlAgreeInvitreGroup(const QString& authid, const QString& cardid, int flag);
bool CtrlExitGroup(const QString& groupid);
bool CtrlDismissGroup(const QString& groupid);
bool CtrlOutGroup(const QString& groupid, const QString& generalid);
// The members in GroupMemberCompare order; nullopt on failure or for no members. `total`
// receives the reply's count on success.
FacadeList<tagEnumGroupMemberParam> CtrlEnumGroupMember(int* total, const QString& groupid, int pageno,
                                                        int countperpage);
// Negative when `a` goes first: higher level first, then type 1 before type 10 before the
// rest, then the service's order.
int GroupMemberCompare(const tagEnumGroupMemberParam& a, const tagEnumGroupMemberParam& b);
// With `changedkeys` only the settings it names are sent ("groupid" always); without, all.
bool CtrlModifyGroup(const QString& groupid, const QString& groupname, const QString& groupremark,
                     const QString& grouplogo, int grouptype, int memtype, int addmode, int cansearch, int memvisual,
                     int inviteauth, int autoex, const QStringList* changedkeys);
// "changecard": whether the service took the new card.
bool CtrlSetGroupCard(const QString& groupid, const QString& newcardid);
// Members examined in order until one is refused (-2318, already a member, counts as
// success); LastMethodResult holds the code of the last member examined.
bool CtrlAddGroupMember(const QString& companyid, const QString& groupid,
                        const QList<tagAddGroupMemberIdsParam>& members);

// Lists of groups, applications and invitations, and finding and creating groups; each list
// is nullopt also when the service had none.
std::unique_ptr<tagCreateGroupParam> CtrlCreateGroup(const QString& groupname, const QString& groupremark, int memtype,
                                                     int addmode, int cansearch, const QString& grouplogo,
                                                     int grouptype, int inviteauth, int memvisual, int autoex,
                                                     const QString& cardid);
FacadeList<tagEnumGroupParam> CtrlEnumAdminGroup(const QString& parentid, int pageno, int countperpage);
FacadeList<tagEnumGroupParam> CtrlEnumGroup(int pageno, int countperpage);
FacadeList<tagEnumApplyParam> CtrlEnumInviteGroup(int pageno, int countperpage);
FacadeList<tagEnumApplyParam> CtrlEnumApplyGroup(int pageno, int countperpage);
FacadeList<tagSearchGroupParam> CtrlSearchGroup(const QString& like);
FacadeList<tagEnumGroupContactParam> CtrlEnumGroupContact(const QString& groupid, const QString& companyid);
std::unique_ptr<tagEnumGroupParam> CtrlGetGroupInfo(const QString& groupid, int flag);
