/*
 * Keeps the outcome of the last text post in thread-local variables, so concurrent posts on
 * different threads cannot overwrite each other's result and no lock is needed; read it on the
 * posting thread.
 */
#include "core/net/postoutcome.h"

namespace {
thread_local bool t_lastPostUnanswered = false;
thread_local int t_lastPostStatus = 0;
thread_local bool t_lastPostTooLarge = false;
}  // namespace

bool LastPostUnanswered()
{
    return t_lastPostUnanswered;
}

void SetLastPostUnanswered(bool unanswered)
{
    t_lastPostUnanswered = unanswered;
}

int LastPostStatus()
{
    return t_lastPostStatus;
}

void SetLastPostStatus(int status)
{
    t_lastPostStatus = status;
}

bool LastPostTooLarge()
{
    return t_lastPostTooLarge;
}

void SetLastPostTooLarge(bool tooLarge)
{
    t_lastPostTooLarge = tooLarge;
}
