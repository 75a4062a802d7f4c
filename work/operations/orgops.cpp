#include "work/operations/orgops.h"
#include "work/operations/recordoperation.h"

#include "core/base/globals.h"
#include "core/base/log.h"
#include "work/facades/accountcard.h"
#include "work/facades/company.h"
#include "work/facades/group.h"
#include "work/facades/groupresource.h"
#include "work/threads/resultflag.h"

#include <utility>

namespace OrgOps {
namespace {

// The facade lists hand out owned records; a company record keeps its groups by value.
QList<tagEnumGroupParam> GroupsOf(const FacadeList<tagEnumGroupParam>& groups)
{
    QList<tagEnumGroupParam> out;
    if (groups) {
        for (const auto& g : *groups)
            out.append(*g);
    }
    return out;
}

// The thread of operation `name`.
template <class Run>
Operation On(const char* name, std::shared_ptr<tagOrgParam> record, Run run)
{
    return OnRecord("company", name, std::move(record), std::move(run));
}

// The same for an operation that reads a request of kind Q from the record; a record holding
// another kind runs nothing.
template <class Q, class Run>
Operation OnRequest(const char* name, std::shared_ptr<tagOrgParam> record, Run run)
{
    return On(name, std::move(record), [name, run](tagOrgParam& p) {
        if (const auto* request = std::get_if<Q>(&p.request))
            run(p, *request);
        else
            WriteLog(QStringLiteral("company operation %1: not its request, nothing run").arg(QLatin1String(name)));
    });
}

}  // namespace

Operation EnumMyCompanies(std::shared_ptr<tagOrgParam> p)
{
    return On("EnumMyCompanies", std::move(p), [](tagOrgParam& r) {
        auto companies = CtrlEnumMyCompany();
        if (companies) {
            for (auto& company : *companies)
                company->companygroups = GroupsOf(CtrlEnumcompanyGroup(company->companyid));
        }
        r.result = std::move(companies);
    });
}

Operation EnumDepartMembers(std::shared_ptr<tagOrgParam> p)
{
    return On("EnumDepartMembers", std::move(p),
              [](tagOrgParam& r) { r.result = CtrlEnumDepartMember(&r.value, 0, 0, r.textB, QString()); });
}

Operation DownCard(std::shared_ptr<tagOrgParam> p)
{
    return On("DownCard", std::move(p),
              [](tagOrgParam& r) { r.result = CtrlDownCardNew(r.textB, r.value, r.textA, 1); });
}

Operation DownClientCard(std::shared_ptr<tagOrgParam> p)
{
    return OnRequest<tagDownclientcardParam>(
        "DownClientCard", std::move(p), [](tagOrgParam& r, const tagDownclientcardParam& q) {
            r.textA = CtrlDownclientcard(&r.value, q.cardid, q.companyid, q.type, q.flag);
            int remarks = 0;
            r.result = CtrlViewCardRemarknew(&remarks, 0, 0, q.cardid, q.companyid);
        });
}

Operation ExchangeCard(std::shared_ptr<tagOrgParam> p)
{
    return On("ExchangeCard", std::move(p),
              [](tagOrgParam& r) { r.resultCode = ResultFlag(CtrlExcard(r.textB, r.textA)); });
}

Operation EnumClientCards(std::shared_ptr<tagOrgParam> p)
{
    return OnRequest<tagEnumclientcardParam>(
        "EnumClientCards", std::move(p), [](tagOrgParam& r, const tagEnumclientcardParam& q) {
            r.result = CtrlEnumclientcard(&r.value, q.pageno, q.countperpage, q.companyid, q.pclientid, q.flag);
        });
}

Operation EnumClients(std::shared_ptr<tagOrgParam> p)
{
    return OnRequest<tagEnumclientcardParam>(
        "EnumClients", std::move(p),
        [](tagOrgParam& r, const tagEnumclientcardParam& q) { r.result = CtrlEnumclient(q.companyid, q.pclientid); });
}

Operation AddCardsToPool(std::shared_ptr<tagOrgParam> p)
{
    return OnRequest<tagAddcardtopubParam>(
        "AddCardsToPool", std::move(p), [](tagOrgParam& r, const tagAddcardtopubParam& q) {
            r.result = CtrlAddcardtopub(&r.resultCode, q.companyid, q.departid, q.clientid, q.cardids);
        });
}

Operation UniteCards(std::shared_ptr<tagOrgParam> p)
{
    return OnRequest<tagUnitecompanycardParam>(
        "UniteCards", std::move(p), [](tagOrgParam& r, const tagUnitecompanycardParam& q) {
            r.resultCode = ResultFlag(CtrlUnitecompanycard(q.companyid, q.tocardid, q.fromcardids));
        });
}

Operation EnumCompanyGroups(std::shared_ptr<tagOrgParam> p)
{
    return On("EnumCompanyGroups", std::move(p), [](tagOrgParam& r) { r.result = CtrlEnumcompanyGroup(r.textB); });
}

Operation CreateCompanyGroup(std::shared_ptr<tagOrgParam> p)
{
    return OnRequest<tagCreateCompanygroupParam>(
        "CreateCompanyGroup", std::move(p), [](tagOrgParam& r, const tagCreateCompanygroupParam& q) {
            r.result = CtrlCreateCompanygroup(q.groupname, q.groupremark, q.grouplogo, q.companyid);
        });
}

Operation AddGroupMembers(std::shared_ptr<tagOrgParam> p)
{
    return OnRequest<tagAddGroupMemberParam>(
        "AddGroupMembers", std::move(p), [](tagOrgParam& r, const tagAddGroupMemberParam& q) {
            r.resultCode = ResultFlag(CtrlAddGroupMember(q.companyid, q.groupid, q.ids));
        });
}

Operation RequestExchange(std::shared_ptr<tagOrgParam> p)
{
    return On("RequestExchange", std::move(p),
              [](tagOrgParam& r) { r.resultCode = ResultFlag(CtrlRequestex(r.textB, r.textA, r.value)); });
}

Operation DefaultCard(std::shared_ptr<tagOrgParam> p)
{
    return On("DefaultCard", std::move(p), [](tagOrgParam& r) { r.result = CtrlGetDefaultCard(); });
}

Operation SetCardPublic(std::unique_ptr<tagSetCardPublicParam> record)
{
    // Held by the work, which frees it as its last step rather than with the thread.
    auto held = std::make_shared<std::unique_ptr<tagSetCardPublicParam>>(std::move(record));
    return std::make_shared<TOperationThread>([held] {
        if (const auto& r = *held) {
            for (int i = 0; i < kSetPublicTries; ++i) {
                if (CtrlSetCardPublic(r->cardid, r->flag) != kResultRequestFailed)
                    break;
            }
        }
        held->reset();
    });
}

}  // namespace OrgOps
