/*
 * Hands out call numbers across all threads, while each thread keeps its own current one.
 */
#include "core/base/logcall.h"

#include <atomic>
#include <utility>

namespace {
std::atomic<int> g_lastCall{0};
thread_local int t_call = 0;
}  // namespace

// number_ is declared before outer_, so it is already set when the exchange reads it.
TLogCall::TLogCall() : number_(++g_lastCall), outer_(std::exchange(t_call, number_))
{}

TLogCall::~TLogCall()
{
    t_call = outer_;
}

int TLogCall::Current()
{
    return t_call;
}
