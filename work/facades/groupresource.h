#pragma once
#include "records/companyrecords.h"
#include "records/fixedgrouprecords.h"
#include "records/grouprecords.h"
#include "work/facades/facadelist.h"

#include <QStringList>

#include <memory>

// Group resources (notices and shared files) and company discussion groups. Each writes
// LastMethodResult; lists are nullopt also when the service had none.

// A company's discussion groups, each naming the company.
FacadeList<tagEnumGroupParam> CtrlEnumcompanyGroup(const QString& companyid);
std::unique_ptr<tagCreateCompanygroupParam> CtrlCreateCompanygroup(const QString& groupname, const QString& groupremark,
                                                                   const QString& grouplogo, const QString& companyid);
std::unique_ptr<tagGetCompanyBaseinfoParam> CtrlGetCompanyBaseinfo(const QString& companyid);
// The new resource's id; "attaches" only when `attaches` has lines.
QString CtrlGroupAddResource(const QString& groupid, const QString& title, const QString& remark, int restype,
                             const QStringList* attaches);
// The owner id goes out as "departid" when `department` is not 0, else as "groupid".
FacadeList<tagGroupEnumResourceParam> CtrlGroupEnumResource(int* total, const QString& ownerid, int restype, int pageno,
                                                            int countperpage, const QString& like, int department,
                                                            int manager);
std::unique_ptr<tagGroupGetResourceInfoParam> CtrlGroupGetResourceInfo(const QString& datumid, int from);
// Registers a resource's file; the item ("resid", "startpos") only on code 0. The service's own
// method; no window adds a file to a resource this way yet.
std::unique_ptr<tagGroupUploadGroupfileParam> CtrlGroupUploadGroupfile(const QString& datumid, const QString& filename,
                                                                       const QString& checkstr);
bool CtrlDelgroupresource(const QStringList& datumids);
