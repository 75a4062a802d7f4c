#include "groups/join/requestanswers.h"

#include "core/base/globals.h"
#include "work/facades/accountcard.h"
#include "work/facades/group.h"

namespace {

constexpr int kSessionExpired = -903;

// The code shown when there is no default card: the lookup's own, or a general failure when
// the service answered without one.
int NoCardCode()
{
    return ThreadMethodResult != 0 ? ThreadMethodResult : -1;
}

tagRequestAnswer Send(const QString& authid, int mode, const QString& cardid, int flag)
{
    tagRequestAnswer a;
    a.ok = mode == 1 ? CtrlAgreeGroup(authid, flag) : CtrlAgreeInvitreGroup(authid, cardid, flag);
    a.code = ThreadMethodResult;
    return a;
}

}  // namespace

tagRequestAnswer AnswerRequest(const QString& authid, int mode, int flag)
{
    if (mode != 1 && flag == 0) {
        const auto card = CtrlGetDefaultCard();
        if (!card)
            return {false, NoCardCode()};
        return Send(authid, mode, card->cardid, flag);
    }
    return Send(authid, mode, QString(), flag);
}

tagBulkAnswer AnswerRequests(const std::vector<tagEnumApplyParam>& requests, int mode, int flag)
{
    tagBulkAnswer out;
    if (mode != 1 && mode != 2)
        return out;
    QString cardid;
    if (mode == 2 && flag == 0) {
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
        out.answers.push_back(Send(r.authid, mode, cardid, flag));
        if (out.answers.back().code == kSessionExpired) {
            out.expired = true;
            break;
        }
    }
    return out;
}
