#pragma once
#include "core/base/globals.h"

// The 1/0 success flag the operation records carry.
inline int ResultFlag(bool ok)
{
    return ok ? 1 : 0;
}

// The code of the list read this thread has just made, for a record that keeps it apart from
// the codes of the calls after it: 0 when the read handed a list out, else the code it left (a
// failed request when it left none).
inline int ListReadCode(bool handedOut)
{
    if (handedOut)
        return 0;
    return ThreadMethodResult != 0 ? ThreadMethodResult : kResultRequestFailed;
}
