/*
 * Tracks request origins as a per-thread chain of stack objects: each scope remembers the one it
 * covers and restores it on destruction, so scopes must end in reverse order.
 */
#include "core/net/requestorigin.h"

#include "core/winmsg/mainthreadcall.h"

namespace {
thread_local const TRequestOriginScope* t_originScope = nullptr;
}  // namespace

TRequestOriginScope::TRequestOriginScope(RequestOrigin origin) : origin_(origin), outer_(t_originScope)
{
    t_originScope = this;
}

TRequestOriginScope::~TRequestOriginScope()
{
    t_originScope = outer_;
}

RequestOrigin CurrentRequestOrigin()
{
    if (t_originScope)
        return t_originScope->origin_;
    return IsMainThread() ? RequestOrigin::User : RequestOrigin::Background;
}
