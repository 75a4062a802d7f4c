/*
 * Keeps one date with its span, start included and next start excluded; a time outside it renews
 * all three.
 */
#include "core/base/localtoday.h"

#include <QDateTime>

QDate TLocalToday::At(std::int64_t nowMs)
{
    if (date_.isValid() && nowMs >= startMs_ && nowMs < nextStartMs_)
        return date_;
    date_ = QDateTime::fromMSecsSinceEpoch(nowMs).date();
    startMs_ = date_.startOfDay().toMSecsSinceEpoch();
    // Asked of the calendar rather than adding 24 hours, since a day with a clock change is
    // shorter or longer.
    nextStartMs_ = date_.addDays(1).startOfDay().toMSecsSinceEpoch();
    return date_;
}
