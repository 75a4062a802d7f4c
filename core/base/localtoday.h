#pragma once
#include <QDate>

#include <cstdint>

// Today's local date for code that asks on every update. The instants the day starts and the
// next one starts are kept, so asking again within the day compares numbers: each local-time
// conversion has the C library look at the zone file. A change of zone shows from the next
// day on. Main thread only.
class TLocalToday {
public:
    // The local date at `nowMs` (milliseconds since 1970, UTC).
    QDate At(std::int64_t nowMs);

private:
    QDate date_;
    std::int64_t startMs_ = 0;
    std::int64_t nextStartMs_ = 0;
};
