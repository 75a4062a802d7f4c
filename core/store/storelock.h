#pragma once
#include <mutex>

// Serialises every statement of the local message store and the changing statements of
// the card cache. Recursive, so an operation made of several steps (update, then insert)
// holds it across all of them while each step may take it again.
inline std::recursive_mutex g_StoreLock;
