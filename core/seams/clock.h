#pragma once
#include <QDateTime>
#include <cstdint>

// Wall-clock time for everything that stamps, expires or times out by the clock.
// Tests install a clock they move by hand.
class IClock {
public:
    virtual ~IClock() = default;
    virtual QDateTime Now() const = 0;
    // Milliseconds since 1970 (UTC). The system clock answers without a local-time
    // conversion: worker threads stamp messages with it, and the C library's time zone
    // state behind local time is shared by the whole process.
    virtual std::int64_t NowMs() const { return Now().toMSecsSinceEpoch(); }
};

const IClock& Clock();
// Installs `c` (not owned) or, with nullptr, the system clock.
void SetClock(const IClock* c);
