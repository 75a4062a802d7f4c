/*
 * Both kinds run the stored work first and post their report second.
 */
#include "work/operations/operationthread.h"

void TOperationThread::Execute()
{
    work_();
    NotifyDone();
}

void TPostingOperationThread::Execute()
{
    work_();
    PostResult();
}
