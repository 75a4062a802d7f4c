/*
 * Sends the user's answers to join requests and collects the service's codes. Both entry points go
 * through Send(), which picks the call by mode; accepting an invitation first looks up the default
 * card. The code comes from the global ThreadMethodResult, so it has to be read before the next
 * service call.
 */
#include "groups/join/requestanswers.h"

#include "core/base/globals.h"
#include "work/facades/cards.h"
#include "work/facades/group.h"

namespace {

constexpr int kSessionExpired = -903;

// The code shown when there is no default card: the lookup's own, or a general failure when
// the service answered without one.
int NoCardCode()
{
    // A code of 0 without a card would read as success, so it becomes -1.
    return ThreadMethodResult != 0 ? ThreadMethodResult : -1;
}

tagRequestAnswer Send(const QString& authid, TJoinRequestMode mode, const QString& cardid, TJoinAnswer answer)
{
    tagRequestAnswer a;
    const int flag = int(answer);
    // An application is answered without a card, so `cardid` is ignored for it.
    a.ok = mode == TJoinRequestMode::Application ? CtrlAgreeGroup(authid, flag)
                                                 : CtrlAgreeInvitreGroup(authid, cardid, flag);
    a.code = ThreadMethodResult;
    return a;
}

}  // namespace

tagRequestAnswer AnswerRequest(const QString& authid, TJoinRequestMode mode, TJoinAnswer answer)
{
    if (mode != TJoinRequestMode::Application && answer == TJoinAnswer::Agree) {
        const auto card = CtrlGetDefaultCard();
        if (!card)
            return {false, NoCardCode()};
        return Send(authid, mode, card->cardid, answer);
    }
    return Send(authid, mode, QString(), answer);
}

tagBulkAnswer AnswerRequests(const std::vector<tagEnumApplyParam>& requests, TJoinRequestMode mode, TJoinAnswer answer)
{
    tagBulkAnswer out;
    if (mode != TJoinRequestMode::Application && mode != TJoinRequestMode::Invitation)
        return out;
    QString cardid;
    // One lookup serves the whole batch; a refusal needs no card and sends an empty id.
    if (mode == TJoinRequestMode::Invitation && answer == TJoinAnswer::Agree) {
        const auto card = CtrlGetDefaultCard();
        if (!card) {
            out.noCard = true;
            out.cardCode = NoCardCode();
            out.expired = out.cardCode == kSessionExpired;
            return out;
        }
        cardid = card->cardid;
    }
    for (const tagEnumApplyParam& r : requests) {
        out.answers.push_back(Send(r.authid, mode, cardid, answer));
        // The answer that met the expiry is kept: if the third of five requests gets it, there are
        // three entries. Other failures do not stop the loop.
        if (out.answers.back().code == kSessionExpired) {
            out.expired = true;
            break;
        }
    }
    return out;
}
