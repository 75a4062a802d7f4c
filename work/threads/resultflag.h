#pragma once

// The 1/0 success flag the operation records carry.
inline int ResultFlag(bool ok)
{
    return ok ? 1 : 0;
}
