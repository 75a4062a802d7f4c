#include "cards/collection/rowtimetexts.h"

#include "core/base/timeutil.h"
#include "core/seams/clock.h"

#include <QDateTime>

bool TRowTimeTexts::BeginFill()
{
    const QDate today = today_.At(Clock().NowMs());
    const bool newDay = today != day_;
    if (newDay || texts_.size() > most_) {
        texts_.clear();
        day_ = today;
        minuteStartMs_ = minuteEndMs_ = 0;
    }
    return newDay;
}

QString TRowTimeTexts::Text(std::int64_t ms)
{
    auto it = texts_.constFind(ms);
    if (it != texts_.constEnd())
        return *it;
    return *texts_.insert(ms, Make(ms));
}

QString TRowTimeTexts::Make(std::int64_t ms)
{
    if (!day_.isValid())
        return ShortTimeText(ms);
    if (ms >= minuteStartMs_ && ms < minuteEndMs_)
        return minuteText_;
    if (ms <= 0)
        return {};
    const QDateTime local = UnixMsToDateTime(ms);
    const QString text = ShortTimeText(local, day_);
    // The minute's ends share the zone's offset at `ms` only when no change of offset lies
    // between them: zones change theirs at most once within a minute.
    const std::int64_t start = local.toSecsSinceEpoch() - local.time().second();
    const int offset = local.offsetFromUtc();
    if (QDateTime::fromSecsSinceEpoch(start).offsetFromUtc() == offset
        && QDateTime::fromSecsSinceEpoch(start + 59).offsetFromUtc() == offset) {
        minuteStartMs_ = start * 1000;
        minuteEndMs_ = (start + 60) * 1000;
        minuteText_ = text;
    }
    return text;
}
