#pragma once
#include <cstdint>
#include <functional>

// g_ServerTimeOffsetMs is the local clock minus the service's clock. Everything stamped in the
// service's clock uses ServerNowMs.

// At login: only while the offset is still 0, asks `serverTime` (the service's time in ms,
// 0 when the request failed) and sets the offset to now - T - 1000 (one second more than
// measured); a 0 answer leaves it 0. An offset already set is kept and nothing is asked.
void SyncServerClockAtLogin(const std::function<std::int64_t()>& serverTime);

// From an update-list reply: with code 0 and a current time above 0 the offset becomes
// now - currentTime, overwriting any earlier value; otherwise it is left alone.
void SyncServerClockFromReply(int code, std::int64_t currentTimeMs);

// The current time in the service's clock, ms since 1970.
std::int64_t ServerNowMs();
// The same without the login's second to spare: never ahead of the service's clock while the
// offset is the login's, equal to ServerNowMs once a reply has corrected it.
std::int64_t ServerNowNoLeadMs();
