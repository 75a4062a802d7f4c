#include "work/threadbase.h"

#include "work/operationrunner.h"

void TThreadBase::Resume()
{
    OperationRunner().Start(*this);
}

void TThreadBase::NotifyDone()
{
    PostWinMessage(ReplyWindow(), MessageNumber());
}

void TThreadBaseP::Resume()
{
    OperationRunner().Start(*this);
}

void TThreadBaseP::PostResult()
{
    PostWinMessage(ReplyWindow(), MessageNumber(), RecordAddress(), Op(), share_ ? share_() : WinPayload{});
}
