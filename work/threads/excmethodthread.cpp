/*
 * Runs one card exchange operation on a shared record and then notifies. Run picks the facade call
 * by op_ and writes its answer into the record, where result is a 1/0 flag for the operations that
 * change or send something. Inputs are read from the same record, and text serves both directions,
 * so a record should be filled anew for each operation.
 */
#include "work/threads/excmethodthread.h"
#include "work/threads/resultflag.h"

#include "work/facades/accountcard.h"
#include "work/threads/mycardsjson.h"

namespace {

// Source filter of enumcard_n_o meaning "from everywhere".
constexpr int kAnySource = -1;

}  // namespace

TExcMethodThread::TExcMethodThread(ExchangeOp op, std::shared_ptr<tagExcParam> record, WinId replyWindow)
    : record_(std::move(record)), op_(op)
{
    SetReplyWindow(replyWindow);
}

void TExcMethodThread::Execute()
{
    // Without a record nothing is requested, yet NotifyDone still follows so that a waiting window
    // is released.
    if (record_)
        Run(*record_);
    NotifyDone();
}

void TExcMethodThread::Run(tagExcParam& p)
{
    switch (op_) {
    case ExchangeOp::OwnCardsAndDefault:
        p.owncards = CtrlEnumcard_s(&p.owncardtotal, 0, 0);
        // The default card is asked for only once the list has arrived; otherwise defaultcard
        // keeps its earlier value.
        if (p.owncards)
            p.defaultcard = CtrlGetDefaultCard();
        break;
    case ExchangeOp::SendCard: p.result = ResultFlag(CtrlSendCard(p.cardid, p.recipients)); break;
    case ExchangeOp::DeleteOwnCard: p.result = ResultFlag(CtrlDeleteCards_s(p.cardid)); break;
    case ExchangeOp::SetDefault: p.result = ResultFlag(CtrlSetDefaultCard(p.cardid)); break;
    case ExchangeOp::SendAsTemplate: p.result = ResultFlag(CtrlSendCardForTemp(p.cardid, p.text, p.recipients)); break;
    case ExchangeOp::AnswerRequest: p.result = ResultFlag(CtrlReceiveCard(p.cardid, p.text, p.action)); break;
    // Here result receives the total instead of a flag: three waiting requests give 3.
    case ExchangeOp::WaitingRequests: p.requests = CtrlEnumcard_n_o(&p.result, 0, 0, kAnySource); break;
    case ExchangeOp::OwnCardsJson: p.text = BuildMyCardsJson(); break;
    case ExchangeOp::OwnCardTotal:
        // One card per page: only the total is wanted.
        CtrlEnumcard_s(&p.owncardtotal, 1, 1);
        break;
    }
}
