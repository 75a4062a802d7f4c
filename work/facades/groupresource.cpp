/*
 * Sends the calls on group resources, company discussion groups and a company's base data. A
 * function copies its arguments into the request of a method object and lets a facade helper run
 * it and shape the reply into a list, an item or a text. Deleting resources differs in that the
 * request is the caller's own id list.
 */
#include "work/facades/groupresource.h"
#include "work/facades/facademethod.h"

#include "service/company/companymethods.h"
#include "service/fixedgroup/fixedgroupmethods.h"
#include "work/facade.h"

FacadeList<tagEnumGroupParam> CtrlEnumcompanyGroup(const QString& companyid)
{
    With<TEnumcompanyGroupMethod> m;
    // The company goes out in the parentid field here, not in companyid as in the two calls that
    // follow.
    m.request.parentid = companyid;
    return facade::ListOrNull(m);
}

std::unique_ptr<tagCreateCompanygroupParam> CtrlCreateCompanygroup(const QString& groupname, const QString& groupremark,
                                                                   const QString& grouplogo, const QString& companyid)
{
    With<TCreateCompanygroupMethod> m;
    m.request.groupname = groupname;
    m.request.groupremark = groupremark;
    m.request.grouplogo = grouplogo;
    m.request.companyid = companyid;
    return facade::Item(m);
}

std::unique_ptr<tagGetCompanyBaseinfoParam> CtrlGetCompanyBaseinfo(const QString& companyid)
{
    With<TGetCompanyBaseinfoMethod> m;
    m.request.companyid = companyid;
    return facade::Item(m);
}

QString CtrlGroupAddResource(const QString& groupid, const QString& title, const QString& remark, int restype,
                             const QStringList* attaches)
{
    With<TGroupAddResourceMethod> m;
    m.request.groupid = groupid;
    m.request.title = title;
    m.request.remark = remark;
    m.request.restype = restype;
    // A null `attaches` leaves the list of the request as it was constructed.
    if (attaches)
        m.request.attaches = *attaches;
    m.request.attachcount = 0;
    m.request.flag = 1;
    return facade::Text(m, [](const tagGroupAddResourceParam& r) { return r.datumid; });
}

FacadeList<tagGroupEnumResourceParam> CtrlGroupEnumResource(int* total, const QString& ownerid, int restype, int pageno,
                                                            int countperpage, const QString& like, int department,
                                                            int manager)
{
    With<TGroupEnumResourceMethod> m;
    // May hold a group id or a department id; departflag below tells which, so the two belong
    // together.
    m.request.groupid = ownerid;
    m.request.restype = restype;
    m.request.pageno = pageno;
    m.request.countperpage = countperpage;
    m.request.like = like;
    // Any value but 0 becomes 1, so 5 and -1 both go out as 1, while `manager` is passed on
    // unchanged.
    m.request.departflag = department != 0 ? 1 : 0;
    m.request.manager = manager;
    return facade::ListOrNull(m, total);
}

std::unique_ptr<tagGroupGetResourceInfoParam> CtrlGroupGetResourceInfo(const QString& datumid, int from)
{
    With<TGroupGetResourceInfoMethod> m;
    m.request.datumid = datumid;
    m.request.from = from;
    return facade::Item(m);
}

std::unique_ptr<tagGroupUploadGroupfileParam> CtrlGroupUploadGroupfile(const QString& datumid, const QString& filename,
                                                                       const QString& checkstr)
{
    With<TGroupUploadGroupfileMethod> m;
    m.request.datumid = datumid;
    m.request.filename = filename;
    m.request.checkstr = checkstr;
    return facade::Item(m);
}

bool CtrlDelgroupresource(const QStringList& datumids)
{
    TDelgroupresourceMethod m;
    // The list is borrowed, not copied into a request record, so it has to stay alive and
    // unchanged until Flag returns.
    m.Params = &datumids;
    return facade::Flag(m);
}
