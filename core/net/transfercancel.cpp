/*
 * Each scope puts itself at the head of its thread's chain of living scopes; a check looks at one
 * process-wide flag first, then walks that chain outwards.
 */
#include "core/net/transfercancel.h"

namespace {

thread_local const TransferCancelScope* t_innermost = nullptr;
std::atomic<bool> g_allCancelled{false};

}  // namespace

TransferCancelScope::TransferCancelScope(const std::atomic<bool>* flag) : flag_(flag), outer_(t_innermost)
{
    t_innermost = this;
}

TransferCancelScope::~TransferCancelScope()
{
    // Correct only when scopes end in reverse order of creation, on the thread that made them.
    t_innermost = outer_;
}

void SetAllTransfersCancelled(bool cancelled)
{
    g_allCancelled = cancelled;
}

bool TransferCancelRequested()
{
    if (g_allCancelled.load())
        return true;
    for (const TransferCancelScope* s = t_innermost; s; s = s->outer_)
        if (s->flag_ && s->flag_->load())
            return true;
    return false;
}
