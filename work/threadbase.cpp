/*
 * Starts the threads through the operation runner and posts their reports. The result code is kept
 * before posting, since the window may read it as soon as the message arrives.
 */
#include "work/threadbase.h"

#include "work/operationrunner.h"

void TThreadBase::Resume()
{
    OperationRunner().Start(*this);
}

bool TThreadBase::NotifyDone()
{
    KeepResultCode();
    return PostWinMessage(ReplyWindow(), MessageNumber());
}

void TThreadBaseP::Resume()
{
    OperationRunner().Start(*this);
}

bool TThreadBaseP::PostResult()
{
    KeepResultCode();
    return PostWinMessage(ReplyWindow(), MessageNumber(), RecordAddress(), Op(), share_ ? share_() : WinPayload{});
}
