/*
 * Carries out one numbered company operation on a worker thread. Most numbers work on a
 * tagOrgParam shared with the window: Run checks that the request variant holds the kind the
 * number needs, calls the facade and stores the answer in the same record. A card's visibility
 * change instead uses a record the thread owns. Either way NotifyDone comes last, and until then
 * the window must not touch the shared record, as nothing locks it.
 */
#include "work/threads/orgmethodthread.h"
#include "work/threads/resultflag.h"

#include "core/base/globals.h"
#include "core/base/log.h"
#include "work/facades/accountcard.h"
#include "work/facades/company.h"
#include "work/facades/group.h"
#include "work/facades/groupresource.h"

namespace {

// The facade lists hand out owned records; a company record keeps its groups by value.
QList<tagEnumGroupParam> GroupsOf(const FacadeList<tagEnumGroupParam>& groups)
{
    // A null list gives an empty one, so a failed lookup and a company without groups look the
    // same to the reader.
    QList<tagEnumGroupParam> out;
    if (groups) {
        for (const auto& g : *groups)
            out.append(*g);
    }
    return out;
}

}  // namespace

TOrgMethodThread::TOrgMethodThread(int op, std::shared_ptr<tagOrgParam> record, WinId replyWindow)
    : op_(op), record_(std::move(record))
{
    SetReplyWindow(replyWindow);
}

// No shared record and no reply window are set, so results cannot be read back from this form.
TOrgMethodThread::TOrgMethodThread(std::unique_ptr<tagSetCardPublicParam> record)
    : op_(kSetCardPublic), setPublic_(std::move(record))
{}

void TOrgMethodThread::Execute()
{
    // Number 14 created through the other constructor has no setPublic_, so it goes on to Run,
    // which logs it as unsuitable.
    if (op_ == kSetCardPublic && setPublic_)
        SetCardPublic();
    else if (record_)
        Run(*record_);
    else
        WriteLog(QStringLiteral("company operation %1 without its record, nothing run").arg(op_));
    NotifyDone();
}

void TOrgMethodThread::SetCardPublic()
{
    // Only a missing reply is worth another try: an answer, even a refusal, is final.
    for (int i = 0; i < kSetPublicTries; ++i) {
        // Two missing replies followed by a refusal make three calls, then the loop ends.
        if (CtrlSetCardPublic(setPublic_->cardid, setPublic_->flag) != kResultRequestFailed)
            break;
    }
    setPublic_.reset();
}

void TOrgMethodThread::Run(tagOrgParam& p)
{
    // Logs only; result and resultCode keep their values, and the caller leaves Run by returning
    // this call.
    const auto unsuitable = [&] {
        WriteLog(QStringLiteral("company operation %1: unknown number or not its request, nothing run").arg(op_));
    };
    switch (op_) {
    case kEnumMyCompanies: {
        auto companies = CtrlEnumMyCompany();
        // One further call is made per company, so the time grows with their number. A null list
        // skips the loop and is stored as null.
        if (companies) {
            for (auto& company : *companies)
                company->companygroups = GroupsOf(CtrlEnumcompanyGroup(company->companyid));
        }
        p.result = std::move(companies);
        break;
    }
    case kEnumDepartMembers: p.result = CtrlEnumDepartMember(&p.value, 0, 0, p.textB, QString()); break;
    case kDownCard: p.result = CtrlDownCardNew(p.textB, p.value, p.textA, 1); break;
    case kDownClientCard: {
        const auto* r = std::get_if<tagDownclientcardParam>(&p.request);
        if (!r)
            return unsuitable();
        // textA and value are outputs here, though other operations read them as input. The
        // remarks are fetched even if no card came back, and their count is dropped so that value
        // keeps what the first call wrote.
        p.textA = CtrlDownclientcard(&p.value, r->cardid, r->companyid, r->type, r->flag);
        int remarks = 0;
        p.result = CtrlViewCardRemarknew(&remarks, 0, 0, r->cardid, r->companyid);
        break;
    }
    case kExchangeCard: p.resultCode = ResultFlag(CtrlExcard(p.textB, p.textA)); break;
    case kEnumClientCards: {
        const auto* r = std::get_if<tagEnumclientcardParam>(&p.request);
        if (!r)
            return unsuitable();
        p.result = CtrlEnumclientcard(&p.value, r->pageno, r->countperpage, r->companyid, r->pclientid, r->flag);
        break;
    }
    case kEnumClients: {
        const auto* r = std::get_if<tagEnumclientcardParam>(&p.request);
        if (!r)
            return unsuitable();
        // Shares its request type with kEnumClientCards but uses only the two ids; paging and flag
        // have no effect.
        p.result = CtrlEnumclient(r->companyid, r->pclientid);
        break;
    }
    case kAddCardsToPool: {
        const auto* r = std::get_if<tagAddcardtopubParam>(&p.request);
        if (!r)
            return unsuitable();
        // The call writes its code straight into resultCode, so it must not be read as a 1/0 flag.
        p.result = CtrlAddcardtopub(&p.resultCode, r->companyid, r->departid, r->clientid, r->cardids);
        break;
    }
    case kUniteCards: {
        const auto* r = std::get_if<tagUnitecompanycardParam>(&p.request);
        if (!r)
            return unsuitable();
        p.resultCode = ResultFlag(CtrlUnitecompanycard(r->companyid, r->tocardid, r->fromcardids));
        break;
    }
    case kEnumCompanyGroups: p.result = CtrlEnumcompanyGroup(p.textB); break;
    case kCreateCompanyGroup: {
        const auto* r = std::get_if<tagCreateCompanygroupParam>(&p.request);
        if (!r)
            return unsuitable();
        p.result = CtrlCreateCompanygroup(r->groupname, r->groupremark, r->grouplogo, r->companyid);
        break;
    }
    case kAddGroupMembers: {
        const auto* r = std::get_if<tagAddGroupMemberParam>(&p.request);
        if (!r)
            return unsuitable();
        p.resultCode = ResultFlag(CtrlAddGroupMember(r->companyid, r->groupid, r->ids));
        break;
    }
    // textB is the card offered, textA the peer's, in the same order as for kExchangeCard; value
    // adds the source.
    case kRequestExchange: p.resultCode = ResultFlag(CtrlRequestex(p.textB, p.textA, p.value)); break;
    case kDefaultCard: p.result = CtrlGetDefaultCard(); break;
    default: unsuitable(); break;
    }
}
