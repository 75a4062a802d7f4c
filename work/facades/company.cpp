/*
 * Wraps the company and fixed group methods of the service: members, client cards, remarks and
 * shared resources. Each function copies its arguments into a method's request, and a facade
 * helper performs it and converts the reply. The functions differ mainly in how they treat the
 * reply code: the two resource lists accept items under any code, adding cards to a company
 * insists on code 0, and the rest leave that decision to the helper they call.
 */
#include "work/facades/company.h"
#include "work/facades/facademethod.h"

#include "service/company/companymethods.h"
#include "service/fixedgroup/fixedgroupmethods.h"
#include "work/facade.h"

namespace {

// The items whenever the reply holds any, whatever the code.
template <class M>
auto ItemsDespiteCode(M& m, int* total)
{
    using List = decltype(facade::List(m));
    // Perform has to run first, since the item count is read from its reply. A default List is
    // nullopt, so no reply and a reply without items look the same to the caller.
    if (!facade::Perform(m).performed || m.GetItemCount() <= 0)
        return List();
    // Written only when there are items, so a caller should set its own starting value. It is the
    // count over all pages: a page of 20 out of 45 gives 45 here and 20 entries in the list.
    if (total)
        *total = m.GetTotalCount();
    return List(facade::Items(m));
}

}  // namespace

FacadeList<tagEnumMyCompanyParam> CtrlEnumMyCompany()
{
    TEnumMyCompanyMethod m;
    // Takes no request, so the plain method object is used without the With wrapper.
    return facade::List(m);
}

FacadeList<tagEnumDepartMemberParam> CtrlEnumDepartMember(int* total, int pageno, int countperpage,
                                                          const QString& departid, const QString& like)
{
    With<TEnumDepartMemberMethod> m;
    m.request.pageno = pageno;
    m.request.countperpage = countperpage;
    m.request.departid = departid;
    m.request.like = like;
    // `total` is passed on for paging through the members; `like` narrows them within the
    // department.
    return facade::List(m, total);
}

FacadeList<tagEnumclientcardParam> CtrlEnumclient(const QString& companyid, const QString& pclientid)
{
    With<TEnumclientMethod> m;
    m.request.companyid = companyid;
    m.request.pclientid = pclientid;
    // Asks for no page and reports no total, unlike the client card list below, which pages the
    // same kind of record.
    return facade::ListOrNull(m);
}

FacadeList<tagEnumclientcardParam> CtrlEnumclientcard(int* total, int pageno, int countperpage,
                                                      const QString& companyid, const QString& pclientid, int flag)
{
    With<TEnumclientcardMethod> m;
    m.request.pageno = pageno;
    m.request.countperpage = countperpage;
    m.request.companyid = companyid;
    m.request.pclientid = pclientid;
    m.request.flag = flag;
    return facade::ListOrNull(m, total);
}

QString CtrlDownclientcard(int* cardtype, const QString& cardid, const QString& companyid, int type, int flag)
{
    With<TDownclientcardMethod> m;
    m.request.cardid = cardid;
    m.request.companyid = companyid;
    m.request.type = type;
    m.request.flag = flag;
    auto item = facade::Item(m);
    // The type is written on failure too, as 0, so the caller never keeps an old value. Since 0
    // and an empty text could also come from an item, LastMethodResult is the surer sign of
    // failure.
    if (cardtype)
        *cardtype = item ? item->cardtype : 0;
    return item ? item->carddata : QString();
}

FacadeList<tagSamecardsParam> CtrlAddcardtopub(int* code, const QString& companyid, const QString& departid,
                                               const QString& clientid, const QStringList& cardids)
{
    With<TAddcardtopubMethod> m;
    // The field order is company, client, cards, department, unlike the parameter order. Client
    // and department ids are both texts, so swapping them would compile without complaint.
    m.request = {companyid, clientid, cardids, departid};
    const facade::Reply r = facade::Perform(m);
    // Stored before the tests below, so the caller gets the code on every path out.
    if (code)
        *code = r.code;
    if (!r.performed || r.code != 0)
        return std::nullopt;
    auto items = facade::Items(m);
    // A returned list therefore has at least one entry. nullopt with `code` 0 means the service
    // accepted the cards and listed none in reply; nullopt with another code means the call
    // failed.
    if (items.empty())
        return std::nullopt;
    return items;
}

bool CtrlUnitecompanycard(const QString& companyid, const QString& tocardid, const QStringList& fromcardids)
{
    With<TUnitecompanycardMethod> m;
    // The target card comes before the list of cards merged into it; the fields are filled by
    // position, so this order has to match the request's.
    m.request = {companyid, tocardid, fromcardids};
    return facade::Flag(m);
}

QString CtrlAddcardremarknew(const QString& pcardid, const QString& remark, const QString& departid)
{
    With<TAddcardremarknewMethod> m;
    m.request.pcardid = pcardid;
    m.request.remark = remark;
    m.request.departid = departid;
    // Only the id of the new remark is returned; empty means it was not added.
    return facade::Text(m, [](const tagAddcardremarknewParam& r) { return r.remarkid; });
}

FacadeList<tagViewCardRemarknewParam> CtrlViewCardRemarknew(int* total, int pageno, int countperpage,
                                                            const QString& pcardid, const QString& companyid)
{
    With<TViewCardRemarknewMethod> m;
    m.request.pageno = pageno;
    m.request.countperpage = countperpage;
    m.request.pcardid = pcardid;
    m.request.companyid = companyid;
    return facade::List(m, total);
}

FacadeList<tagEnumfixgroupmemberParam> CtrlEnumfixgroupmember(const QString& groupid, const QString& companyid,
                                                              const QString& like, int pageno, int countperpage)
{
    With<TEnumfixgroupmemberMethod> m;
    m.request.groupid = groupid;
    m.request.companyid = companyid;
    m.request.like = like;
    m.request.pageno = pageno;
    m.request.countperpage = countperpage;
    // Pages are requested, but no total is handed back, so a caller cannot learn from this
    // function how many members there are.
    return facade::ListOrNull(m);
}

FacadeList<tagGroupEnumResourceParam> CtrlEnumfixgroupdatum(int* total, const QString& groupid, int restype,
                                                            const QString& like, int pageno, int countperpage)
{
    With<TEnumfixgroupdatumMethod> m;
    m.request.groupid = groupid;
    m.request.restype = restype;
    m.request.like = like;
    m.request.pageno = pageno;
    m.request.countperpage = countperpage;
    // Goes through ItemsDespiteCode, so resources that arrive with a non-zero code still reach the
    // caller; LastMethodResult holds that code.
    return ItemsDespiteCode(m, total);
}

FacadeList<tagGroupEnumResourceParam> CtrlEnumcompanydatum(int* total, const QString& companyid, int restype,
                                                           const QString& like, int pageno, int countperpage)
{
    With<TEnumcompanydatumMethod> m;
    m.request.companyid = companyid;
    m.request.restype = restype;
    m.request.like = like;
    m.request.pageno = pageno;
    m.request.countperpage = countperpage;
    // Treats the code as the fixed group list above does; only the owner differs, a company
    // instead of a group.
    return ItemsDespiteCode(m, total);
}

QString CtrlAddfixgroupresource(const QString& groupid, const QString& title, const QString& remark, int restype,
                                const QStringList& attaches)
{
    With<TAddfixgroupresourceMethod> m;
    m.request.groupid = groupid;
    m.request.title = title;
    m.request.remark = remark;
    m.request.restype = restype;
    m.request.attaches = attaches;
    // Returns the new resource's id, which comes from the reply item; an empty text means failure.
    return facade::Text(m, [](const tagAddfixgroupresourceParam& r) { return r.datumid; });
}
