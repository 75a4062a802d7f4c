/*
 * Puts a request record into a service method object and lets a facade helper run it and shape the
 * reply as a list, a text, a flag or an item. The method reads the request through a pointer, so
 * the record stays in the calling function or with its caller until the reply is read. Most
 * functions return the helper's result directly; the detail view and the upload announcement run
 * the method themselves and take the first item when it was performed.
 */
#include "work/facades/templatedoc.h"

#include "service/account/accountmethods.h"
#include "service/cardlist/cardlistmethods.h"
#include "service/companydoc/companydocmethods.h"
#include "work/facade.h"

namespace {

// Runs M on the caller's record.
template <class M>
struct On : M {
    // Keeps the address and makes no copy, so the request must outlive the method object. A local
    // request is therefore declared before m.
    explicit On(const typename M::Param& request) { this->Params = &request; }
};

}  // namespace

FacadeList<tagBrowTempParam> CtrlBrowTemp()
{
    const tagBrowTempParam request;
    On<TBrowTempMethod> m(request);
    return facade::List(m);
}

QString CtrlDownloadTemp(const QString& tempid)
{
    tagDownloadTempParam request;
    request.tempid = tempid;
    On<TDownloadTempMethod> m(request);
    // The template comes back in the same record type that carried the id out, so the lambda only
    // picks its field.
    return facade::Text(m, [](const tagDownloadTempParam& t) { return t.tempdata; });
}

FacadeList<tagSetdoctypeParam> CtrlEnumdoctype(const QString& companyid)
{
    tagSetdoctypeParam request;
    request.companyid = companyid;
    On<TEnumdoctypeMethod> m(request);
    return facade::List(m);
}

QString CtrlGetdoctypeinfo(const tagGetdoctypeinfoParam& request)
{
    On<TGetdoctypeinfoMethod> m(request);
    return facade::Text(m, [](const tagGetdoctypeinfoParam& t) { return t.tempdata; });
}

QString CtrlAddcompanydoc(const tagAddcompanydocParam& request)
{
    On<TAddcompanydocMethod> m(request);
    return facade::Text(m, [](const tagAddcompanydocParam& d) { return d.docid; });
}

FacadeList<tagEnumcompanydocResults> CtrlEnumcompanydoc(int* total, const tagEnumcompanydocParam& request)
{
    On<TEnumcompanydocMethod> m(request);
    return facade::List(m, total);
}

bool CtrlSubmitcompanydoc(const tagSubmitcompanydocParam& request)
{
    On<TSubmitcompanydocMethod> m(request);
    return facade::Flag(m);
}

bool CtrlCheckcompanydoc(const tagCheckcompanydocParam& request)
{
    On<TCheckcompanydocMethod> m(request);
    return facade::Flag(m);
}

FacadeList<tagEnumcompanydocflowResults> CtrlEnumcompanydocflow(const tagEnumcompanydocflowParam& request)
{
    On<TEnumcompanydocflowMethod> m(request);
    return facade::List(m);
}

bool CtrlUpdatecompanydoc(const tagAddcompanydocParam& request)
{
    On<TUpdatecompanydocMethod> m(request);
    return facade::Flag(m);
}

std::unique_ptr<tagEnumcompanydocResults> CtrlViewdocdetail(const tagAddcompanydocParam& request)
{
    On<TViewdocdetailMethod> m(request);
    if (!facade::Perform(m).performed)
        return nullptr;
    return m.GetItem(0);
}

std::unique_ptr<tagUploaddocfileParam> CtrlUploaddocfile(int* code, const tagUploaddocfileParam& request)
{
    On<TUploaddocfileMethod> m(request);
    const facade::Reply r = facade::Perform(m, facade::ResultWrite::Never);
    // Written before the item is taken, so the caller learns the code even when null is returned.
    if (code)
        *code = r.code;
    return r.performed ? m.GetItem(0) : nullptr;
}

bool CtrlDeldocattach(const tagDeldocattachParam& request)
{
    On<TDeldocattachMethod> m(request);
    return facade::Flag(m);
}

bool CtrlDelcompanydoc(const QStringList* docids)
{
    TDelcompanydocMethod m;
    // Set by hand because On takes a reference, which cannot carry a null list; the pointer goes
    // on as it came.
    m.Params = docids;
    return facade::Flag(m);
}

FacadeList<tagEnummoneytypeParam> CtrlEnummoneytype()
{
    TEnummoneytypeMethod m;
    return facade::ListOrNull(m);
}

std::unique_ptr<tagGetserverAuthcodeParam> CtrlGetserverAuthcode(int servercode)
{
    tagGetserverAuthcodeParam request;
    request.servercode = servercode;
    On<TGetserverAuthcodeMethod> m(request);
    return facade::Item(m, facade::ResultWrite::Never);
}
