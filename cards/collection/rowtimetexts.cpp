#include "cards/collection/rowtimetexts.h"

#include "core/base/timeutil.h"
#include "core/seams/clock.h"

namespace {
// Far above what a person pages through in a day; only bounds the memory.
constexpr int kMostTexts = 20000;
}  // namespace

bool TRowTimeTexts::BeginFill()
{
    const QDate today = today_.At(Clock().NowMs());
    const bool newDay = today != day_;
    if (newDay || texts_.size() > kMostTexts) {
        texts_.clear();
        day_ = today;
    }
    return newDay;
}

QString TRowTimeTexts::Text(std::int64_t ms)
{
    auto it = texts_.constFind(ms);
    if (it != texts_.constEnd())
        return *it;
    return *texts_.insert(ms, day_.isValid() ? ShortTimeText(ms, day_) : ShortTimeText(ms));
}
