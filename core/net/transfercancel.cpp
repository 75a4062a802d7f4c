#include "core/net/transfercancel.h"

namespace {

thread_local const std::atomic<bool>* t_cancel = nullptr;

}  // namespace

TransferCancelScope::TransferCancelScope(const std::atomic<bool>* flag) : previous_(t_cancel)
{
    t_cancel = flag;
}

TransferCancelScope::~TransferCancelScope()
{
    t_cancel = previous_;
}

bool TransferCancelRequested()
{
    return t_cancel && t_cancel->load();
}
