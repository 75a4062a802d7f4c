#include "core/net/transfercancel.h"

namespace {

thread_local const std::atomic<bool>* t_cancel = nullptr;
std::atomic<bool> g_allCancelled{false};

}  // namespace

TransferCancelScope::TransferCancelScope(const std::atomic<bool>* flag) : previous_(t_cancel)
{
    t_cancel = flag;
}

TransferCancelScope::~TransferCancelScope()
{
    t_cancel = previous_;
}

void SetAllTransfersCancelled(bool cancelled)
{
    g_allCancelled = cancelled;
}

bool TransferCancelRequested()
{
    return g_allCancelled.load() || (t_cancel && t_cancel->load());
}
