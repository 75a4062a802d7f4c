#pragma once
#include <atomic>

// The number of companies of the user, from the last successful login.
inline std::atomic<int> g_CompanyCount{0};
