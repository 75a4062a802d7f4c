#include "work/threads/excmethodthread.h"
#include "work/threads/resultflag.h"

#include "work/facades/accountcard.h"
#include "work/threads/mycardsjson.h"

namespace {

// Source filter of enumcard_n_o meaning "from everywhere".
constexpr int kAnySource = -1;

}  // namespace

TExcMethodThread::TExcMethodThread(int op, std::shared_ptr<tagExcParam> record, WinId replyWindow)
    : record_(std::move(record)), op_(op)
{
    SetReplyWindow(replyWindow);
}

void TExcMethodThread::Execute()
{
    if (record_)
        Run(*record_);
    NotifyDone();
}

void TExcMethodThread::Run(tagExcParam& p)
{
    switch (op_) {
    case 0:
        p.owncards = CtrlEnumcard_s(&p.owncardtotal, 0, 0);
        if (p.owncards)
            p.defaultcard = CtrlGetDefaultCard();
        break;
    case 1: p.result = ResultFlag(CtrlSendCard(p.cardid, p.recipients)); break;
    case 2: p.result = ResultFlag(CtrlDeleteCards_s(p.cardid)); break;
    case 3: p.result = ResultFlag(CtrlSetDefaultCard(p.cardid)); break;
    case 4: p.result = ResultFlag(CtrlSendCardForTemp(p.cardid, p.text, p.recipients)); break;
    case 5: p.result = ResultFlag(CtrlReceiveCard(p.cardid, p.text, p.action)); break;
    case 6: p.requests = CtrlEnumcard_n_o(&p.result, 0, 0, kAnySource); break;
    case 7: p.text = BuildMyCardsJson(); break;
    case 8:
        // One card per page: only the total is wanted.
        CtrlEnumcard_s(&p.owncardtotal, 1, 1);
        break;
    default: break;
    }
}
