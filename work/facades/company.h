#pragma once
#include "records/companyrecords.h"
#include "records/fixedgrouprecords.h"
#include "work/facades/facadelist.h"

#include <QStringList>

#include <memory>

// Companies, their departments, client pools and card remarks, and fixed groups. Each writes
// LastMethodResult; "list or null" facades give nullopt also when the service had none.

FacadeList<tagEnumMyCompanyParam> CtrlEnumMyCompany();
FacadeList<tagEnumDepartMemberParam> CtrlEnumDepartMember(int* total, int pageno, int countperpage,
                                                          const QString& departid, const QString& like);
// Client folders below `pclientid` ("" for the top), each naming the company and parent.
FacadeList<tagEnumclientcardParam> CtrlEnumclient(const QString& companyid, const QString& pclientid);
FacadeList<tagEnumclientcardParam> CtrlEnumclientcard(int* total, int pageno, int countperpage,
                                                      const QString& companyid, const QString& pclientid, int flag);
// The pool card's XML; `cardtype` receives its type (0 unless the call succeeded).
QString CtrlDownclientcard(int* cardtype, const QString& cardid, const QString& companyid, int type, int flag);
// The added cards the pool already held in another form. `code` receives the reply code or
// a failure code.
FacadeList<tagSamecardsParam> CtrlAddcardtopub(int* code, const QString& companyid, const QString& departid,
                                               const QString& clientid, const QStringList& cardids);
bool CtrlUnitecompanycard(const QString& companyid, const QString& tocardid, const QStringList& fromcardids);
// The new remark's id.
QString CtrlAddcardremarknew(const QString& pcardid, const QString& remark, const QString& departid);
FacadeList<tagViewCardRemarknewParam> CtrlViewCardRemarknew(int* total, int pageno, int countperpage,
                                                            const QString& pcardid, const QString& companyid);
FacadeList<tagEnumfixgroupmemberParam> CtrlEnumfixgroupmember(const QString& groupid, const QString& companyid,
                                                              const QString& like, int pageno, int countperpage);
// Both return the items (and the total) whenever the reply holds any, whatever its code,
// which LastMethodResult keeps.
FacadeList<tagGroupEnumResourceParam> CtrlEnumfixgroupdatum(int* total, const QString& groupid, int restype,
                                                            const QString& like, int pageno, int countperpage);
FacadeList<tagGroupEnumResourceParam> CtrlEnumcompanydatum(int* total, const QString& companyid, int restype,
                                                           const QString& like, int pageno, int countperpage);
// The new resource's id.
QString CtrlAddfixgroupresource(const QString& groupid, const QString& title, const QString& remark, int restype,
                                const QStringList& attaches);
