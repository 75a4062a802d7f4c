/*
 * Formats service times for display and byte counts as size texts. A millisecond value becomes a
 * local date-time in UnixMsToDateTime and then a text in TimeText, which compares its date with
 * today; the short and long forms differ only in the patterns they pass.
 */
#include "core/base/timeutil.h"

#include "core/seams/clock.h"

std::int64_t DateTimeToUnixMs(const QDateTime& t)
{
    return t.isValid() ? t.toMSecsSinceEpoch() : 0;
}

QDateTime UnixMsToDateTime(std::int64_t ms)
{
    return QDateTime::fromSecsSinceEpoch(ms / 1000).toLocalTime();
}

namespace {

QString TimeText(const QDateTime& t, const QDate& today, const char* thisYear, const char* earlier)
{
    // Later dates are taken here too, so the year test below sees only past days.
    if (t.date() >= today)
        return t.toString(QStringLiteral("HH:mm"));
    if (t.date().year() == today.year())
        return t.toString(QLatin1StringView(thisYear));
    return t.toString(QLatin1StringView(earlier));
}

}  // namespace

QString ShortTimeText(std::int64_t ms)
{
    return ShortTimeText(ms, Clock().Now().toLocalTime().date());
}

QString ShortTimeText(std::int64_t ms, const QDate& today)
{
    return ms <= 0 ? QString() : ShortTimeText(UnixMsToDateTime(ms), today);
}

QString ShortTimeText(const QDateTime& local, const QDate& today)
{
    return TimeText(local, today, "MM-dd", "yyyy-MM");
}

QString LongTimeText(std::int64_t ms)
{
    if (ms <= 0)
        return {};
    return TimeText(UnixMsToDateTime(ms), Clock().Now().toLocalTime().date(), "MM-dd HH:mm", "yyyy-MM-dd");
}

QString SizeText(std::int64_t bytes)
{
    if (bytes < 1000)
        return QString::asprintf("%lldB", static_cast<long long>(bytes));
    // Units change at 1000 but divide by 1024: 1023999 bytes still read 1000.00KB.
    if (bytes < 1024000)
        return QString::asprintf("%.2fKB", static_cast<double>(bytes) / 1024.0);
    return QString::asprintf("%.2fMB", static_cast<double>(bytes) / 1048576.0);
}
