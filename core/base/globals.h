#pragma once
#include <atomic>
#include <cstdint>

// Return code of the last server operation: 0 success, negative service codes,
// -404505 when the request itself failed, -10000 when the reply carried no code.
inline std::atomic<int> LastMethodResult{0};

constexpr int kResultRequestFailed = -404505;
constexpr int kResultNoCode = -10000;

// Local clock minus the service's clock, in milliseconds.
inline std::atomic<std::int64_t> g_ServerTimeOffsetMs{0};
