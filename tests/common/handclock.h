#pragma once
// A clock a test moves by hand, installed as the program's clock while it lives; threads may
// read it while the test moves it.
#include "core/seams/clock.h"

#include <atomic>
#include <cstdint>

namespace testsupport {

class HandClock final : public IClock {
public:
    explicit HandClock(std::int64_t startMs = 1'700'000'000'000) : ms_(startMs) { SetClock(this); }
    ~HandClock() override { SetClock(nullptr); }
    HandClock(const HandClock&) = delete;
    HandClock& operator=(const HandClock&) = delete;

    QDateTime Now() const override { return QDateTime::fromMSecsSinceEpoch(ms_.load()); }
    std::int64_t NowMs() const override { return ms_.load(); }
    void Advance(std::int64_t ms) { ms_ += ms; }

private:
    std::atomic<std::int64_t> ms_;
};

}  // namespace testsupport
