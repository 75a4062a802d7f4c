#include "core/net/postoutcome.h"

namespace {
thread_local bool t_lastPostUnanswered = false;
}  // namespace

bool LastPostUnanswered()
{
    return t_lastPostUnanswered;
}

void SetLastPostUnanswered(bool unanswered)
{
    t_lastPostUnanswered = unanswered;
}
