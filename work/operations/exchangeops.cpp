/*
 * Builds the card exchange operations: each function wraps one lambda that reads the inputs of its
 * record, makes the service calls and stores the outcome in the same record. The functions only
 * prepare the operation; the calls run later on a worker, so the window reads the outputs only
 * after the report.
 */
#include "work/operations/exchangeops.h"
#include "work/operations/recordoperation.h"

#include "work/facades/cards.h"
#include "work/operations/mycardsjson.h"
#include "work/threads/resultflag.h"

#include <utility>

namespace ExchangeOps {
namespace {

// Source filter of enumcard_n_o meaning "from everywhere".
constexpr int kAnySource = -1;

// The thread of operation `name`.
template <class R, class Run>
Operation On(const char* name, std::shared_ptr<R> record, Run run)
{
    // The lambdas take the record by reference and capture nothing, so whatever a call needs has
    // to be in the record.
    return OnRecord("exchange", name, std::move(record), std::move(run));
}

}  // namespace

Operation OwnCardsAndDefault(std::shared_ptr<tagOwnCardsAndDefault> p)
{
    return On("OwnCardsAndDefault", std::move(p), [](tagOwnCardsAndDefault& r) {
        r.cards = CtrlEnumcard_s(&r.total, 0, 0);
        // Without a list the second request is skipped, so a null defaultCard says nothing about
        // the default unless cards is set.
        if (r.cards)
            r.defaultCard = CtrlGetDefaultCard();
    });
}

Operation SendCard(std::shared_ptr<tagSendCard> p)
{
    return On("SendCard", std::move(p),
              [](tagSendCard& r) { r.result = ResultFlag(CtrlSendCard(r.request.cardid, r.request.paids)); });
}

Operation SendAsTemplate(std::shared_ptr<tagSendCard> p)
{
    return On("SendAsTemplate", std::move(p), [](tagSendCard& r) {
        // The name is read only here; SendCard shares the record type but leaves it unused.
        r.result = ResultFlag(CtrlSendCardForTemp(r.request.cardid, r.request.name, r.request.paids));
    });
}

Operation DeleteOwnCard(std::shared_ptr<tagDeleteOwnCard> p)
{
    return On("DeleteOwnCard", std::move(p),
              [](tagDeleteOwnCard& r) { r.result = ResultFlag(CtrlDeleteCards_s(r.cardId)); });
}

Operation SetDefault(std::shared_ptr<tagSetDefaultCard> p)
{
    return On("SetDefault", std::move(p),
              [](tagSetDefaultCard& r) { r.result = ResultFlag(CtrlSetDefaultCard(r.request.cardid)); });
}

Operation AnswerRequest(std::shared_ptr<tagAnswerRequest> p)
{
    return On("AnswerRequest", std::move(p), [](tagAnswerRequest& r) {
        r.result = ResultFlag(CtrlReceiveCard(r.request.cardid, r.request.foldid, r.request.action));
    });
}

Operation WaitingRequests(std::shared_ptr<tagWaitingRequests> p)
{
    return On("WaitingRequests", std::move(p),
              [](tagWaitingRequests& r) { r.result = CtrlEnumcard_n_o(&r.total, 0, 0, kAnySource); });
}

Operation OwnCardsJson(std::shared_ptr<tagOwnCardsJson> p)
{
    return On("OwnCardsJson", std::move(p), [](tagOwnCardsJson& r) { r.result = BuildMyCardsJson(); });
}

// The total goes straight into result and the returned list is dropped, so a count is all the
// caller gets.
Operation OwnCardTotal(std::shared_ptr<tagOwnCardTotal> p)
{
    // One card per page: only the total is wanted.
    return On("OwnCardTotal", std::move(p), [](tagOwnCardTotal& r) { CtrlEnumcard_s(&r.result, 1, 1); });
}

}  // namespace ExchangeOps
