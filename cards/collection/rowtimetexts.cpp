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
        spanStartS_ = spanEndS_ = 0;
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
    if (ms <= 0)
        return {};
    const std::int64_t secs = ms / 1000;
    if (secs >= spanStartS_ && secs < spanEndS_) {
        // The wall clock's fields, held as UTC so that nothing looks at the zone again.
        return ShortTimeText(QDateTime::fromSecsSinceEpoch(secs + spanOffsetS_, Qt::UTC), day_);
    }
    const QDateTime local = UnixMsToDateTime(ms);
    const int offset = local.offsetFromUtc();
    // A zone changes its offset at most once within a day: a day of 24 hours with the same
    // offset at its first and last seconds has it all through.
    const QDateTime dayStart(local.date(), QTime(0, 0));
    const QDateTime nextDayStart(local.date().addDays(1), QTime(0, 0));
    const std::int64_t start = dayStart.toSecsSinceEpoch();
    const std::int64_t end = nextDayStart.toSecsSinceEpoch();
    if (dayStart.isValid() && nextDayStart.isValid() && end - start == 86400 && start <= secs && secs < end
        && QDateTime::fromSecsSinceEpoch(start).offsetFromUtc() == offset
        && QDateTime::fromSecsSinceEpoch(end - 1).offsetFromUtc() == offset) {
        spanStartS_ = start;
        spanEndS_ = end;
        spanOffsetS_ = offset;
    }
    return ShortTimeText(local, day_);
}
