#pragma once
#include <cstdint>

// The login measures the clock offset with one second to spare (the service's time comes out a
// second later than measured), so until an update-list reply corrects it, the service's time
// as this program reckons it can run ahead of the service's own clock by up to this much.
inline constexpr std::int64_t kLoginClockLeadMs = 1000;
