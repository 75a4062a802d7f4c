/*
 * Every function here returns a thread that has not been started; no service call is made until it
 * is resumed. All but SetCardPublic pass their shared record and a lambda through On, and the
 * lambda reads the inputs from that record and writes the outputs back into it before the thread
 * reports. A null record makes no call but still reports. SetCardPublic instead owns its request
 * and returns no outcome through a record.
 */
#include "work/operations/orgops.h"
#include "core/text/resultcodes.h"
#include "work/operations/recordoperation.h"

#include "core/base/globals.h"
#include "work/facades/cards.h"
#include "work/facades/company.h"
#include "work/facades/group.h"
#include "work/facades/groupresource.h"
#include "work/threads/resultflag.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace OrgOps {
namespace {

// The facade lists hand out owned records; a company record keeps its groups by value.
QList<tagEnumGroupParam> GroupsOf(const FacadeList<tagEnumGroupParam>& groups)
{
    // A missing list and an empty one both come out empty here, so the caller needs groupsRead to
    // tell them apart.
    QList<tagEnumGroupParam> out;
    if (groups) {
        for (const auto& g : *groups)
            out.append(*g);
    }
    return out;
}

// The companies whose discussion groups are read with the company list: the first few, the
// rows a user sees first. A call for every company made a list of thousands wait for thousands
// of calls; the page reads any other company's groups when its header first opens.
constexpr std::size_t kCompaniesReadWithGroups = 10;

// The thread of operation `name`.
template <class R, class Run>
Operation On(const char* name, std::shared_ptr<R> record, Run run)
{
    // The thread keeps `name` as a bare pointer and reads it only when it runs, so pass a string
    // literal.
    return OnRecord("company", name, std::move(record), std::move(run));
}

}  // namespace

Operation EnumMyCompanies(std::shared_ptr<tagEnumMyCompanies> p)
{
    return On("EnumMyCompanies", std::move(p), [](tagEnumMyCompanies& r) {
        auto companies = CtrlEnumMyCompany();
        // With 3 companies this is 3, with 2500 it is 10; without a list it is 0, so the loop is
        // skipped and nothing is dereferenced.
        const std::size_t withGroups = companies ? std::min(companies->size(), kCompaniesReadWithGroups) : 0;
        // Stays 0 until a group read fails, then keeps that code: reads ending in 0, 5, 0, 7 leave
        // 5.
        int firstFailure = 0;
        for (std::size_t i = 0; i < withGroups; ++i) {
            tagEnumMyCompanyParam& company = *(*companies)[i];
            company.companygroups = GroupsOf(CtrlEnumcompanyGroup(company.companyid));
            // Taken right after the group read, before the next round makes another call. It tells
            // a company without groups from one whose groups could not be read.
            company.groupsRead = ThreadMethodResult == 0;
            if (firstFailure == 0)
                firstFailure = ThreadMethodResult;
        }
        // The first read that failed is the one told, whichever came after it.
        if (firstFailure != 0)
            SetMethodResult(firstFailure);
        // Moved only now, because the loop above works on the records inside `companies`.
        r.result = std::move(companies);
    });
}

Operation EnumDepartMembers(std::shared_ptr<tagEnumDepartMembers> p)
{
    return On("EnumDepartMembers", std::move(p),
              [](tagEnumDepartMembers& r) { r.result = CtrlEnumDepartMember(&r.total, 0, 0, r.departId, QString()); });
}

Operation DownCard(std::shared_ptr<tagOrgDownCard> p)
{
    return On("DownCard", std::move(p),
              [](tagOrgDownCard& r) { r.result = CtrlDownCardNew(r.cardId, r.cardClass, r.where, 1); });
}

Operation DownClientCard(std::shared_ptr<tagDownClientCard> p)
{
    return On("DownClientCard", std::move(p), [](tagDownClientCard& r) {
        const tagDownclientcardParam& q = r.request;
        r.cardXml = CtrlDownclientcard(&r.cardType, q.cardid, q.companyid, q.type, q.flag);
        int remarks = 0;
        // The remarks are asked for even when the card call gave no XML. Their count goes into a
        // local and is dropped.
        r.result = CtrlViewCardRemarknew(&remarks, 0, 0, q.cardid, q.companyid);
        // Follows the remark read directly, so the code concerns that read and not the card call
        // before it.
        r.remarksCode = ListReadCode(r.result.has_value());
    });
}

Operation ExchangeCard(std::shared_ptr<tagExchangeCard> p)
{
    return On("ExchangeCard", std::move(p),
              [](tagExchangeCard& r) { r.result = ResultFlag(CtrlExcard(r.request.cardid, r.request.peercardid)); });
}

Operation EnumClientCards(std::shared_ptr<tagEnumClientCards> p)
{
    return On("EnumClientCards", std::move(p), [](tagEnumClientCards& r) {
        const tagEnumclientcardParam& q = r.request;
        r.result = CtrlEnumclientcard(&r.total, q.pageno, q.countperpage, q.companyid, q.pclientid, q.flag);
    });
}

Operation EnumClients(std::shared_ptr<tagEnumClientCards> p)
{
    // Shares its record type with EnumClientCards but uses only companyid and pclientid; `total`
    // is not written.
    return On("EnumClients", std::move(p),
              [](tagEnumClientCards& r) { r.result = CtrlEnumclient(r.request.companyid, r.request.pclientid); });
}

Operation AddCardsToPool(std::shared_ptr<tagAddCardsToPool> p)
{
    return On("AddCardsToPool", std::move(p), [](tagAddCardsToPool& r) {
        const tagAddcardtopubParam& q = r.request;
        r.result = CtrlAddcardtopub(&r.code, q.companyid, q.departid, q.clientid, q.cardids);
    });
}

Operation UniteCards(std::shared_ptr<tagUniteCards> p)
{
    return On("UniteCards", std::move(p), [](tagUniteCards& r) {
        const tagUnitecompanycardParam& q = r.request;
        r.result = ResultFlag(CtrlUnitecompanycard(q.companyid, q.tocardid, q.fromcardids));
    });
}

Operation EnumCompanyGroups(std::shared_ptr<tagEnumCompanyGroups> p)
{
    return On("EnumCompanyGroups", std::move(p),
              [](tagEnumCompanyGroups& r) { r.result = CtrlEnumcompanyGroup(r.companyId); });
}

Operation CreateCompanyGroup(std::shared_ptr<tagCreateCompanyGroup> p)
{
    return On("CreateCompanyGroup", std::move(p), [](tagCreateCompanyGroup& r) {
        const tagCreateCompanygroupParam& q = r.request;
        r.result = CtrlCreateCompanygroup(q.groupname, q.groupremark, q.grouplogo, q.companyid);
    });
}

Operation AddGroupMembers(std::shared_ptr<tagAddGroupMembers> p)
{
    return On("AddGroupMembers", std::move(p), [](tagAddGroupMembers& r) {
        const tagAddGroupMemberParam& q = r.request;
        r.result = ResultFlag(CtrlAddGroupMember(q.companyid, q.groupid, q.ids));
    });
}

Operation RequestExchange(std::shared_ptr<tagRequestExchange> p)
{
    return On("RequestExchange", std::move(p), [](tagRequestExchange& r) {
        r.result = ResultFlag(CtrlRequestex(r.request.cardid, r.request.peercardid, r.request.source));
    });
}

Operation DefaultCard(std::shared_ptr<tagDefaultCard> p)
{
    return On("DefaultCard", std::move(p), [](tagDefaultCard& r) { r.result = CtrlGetDefaultCard(); });
}

Operation SetCardPublic(std::unique_ptr<tagSetCardPublicParam> record)
{
    // Held by the work, which frees it as its last step rather than with the thread.
    auto held = std::make_shared<std::unique_ptr<tagSetCardPublicParam>>(std::move(record));
    // std::function needs a copyable callable and a unique_ptr capture is not, hence the shared
    // holder. Copies of the lambda share the one record.
    return std::make_shared<TOperationThread>([held] {
        // A null record skips the calls; the thread still reports.
        if (const auto& r = *held) {
            // Tries follow each other without a pause. Two missing replies and then a refusal make
            // three calls; four missing replies end the loop with nothing more sent.
            for (int i = 0; i < kSetPublicTries; ++i) {
                const int code = CtrlSetCardPublic(r->cardid, r->flag);
                if (code != kResultRequestFailed && ServiceStatusOf(code) == 0)
                    break;
            }
        }
        // Runs on every path and before the report, so the request is already gone when the done
        // message is posted.
        held->reset();
    });
}

}  // namespace OrgOps
