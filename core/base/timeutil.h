#pragma once
#include <QDateTime>
#include <QString>
#include <cstdint>

// Service times are signed milliseconds since 1970-01-01 00:00 UTC. Local date-times are
// converted with the zone's offset at that instant, daylight-saving time included, so a
// time shows the wall-clock hour it had where the user lives.

// Milliseconds since the epoch of `t`; an invalid date-time gives 0.
std::int64_t DateTimeToUnixMs(const QDateTime& t);

// The local date-time of `ms`, whole seconds only (the milliseconds are dropped toward zero,
// so 1000 and 1500 give the same date-time).
QDateTime UnixMsToDateTime(std::int64_t ms);

// The time columns of the lists, measured against the clock's today:
// today (or later) "HH:mm"; this year "MM-dd"; earlier "yyyy-MM". Empty for ms <= 0.
QString ShortTimeText(std::int64_t ms);
// As ShortTimeText, measured against `today` (the local date) instead of the clock's.
QString ShortTimeText(std::int64_t ms, const QDate& today);
// As above, of a local date-time already made from a time above 0 (UnixMsToDateTime).
QString ShortTimeText(const QDateTime& local, const QDate& today);
// As ShortTimeText with "MM-dd HH:mm" for this year and "yyyy-MM-dd" before it.
QString LongTimeText(std::int64_t ms);

// "999B", "0.98KB" (from 1000 bytes), "0.98MB" (from 1024000 bytes); two decimals, point.
// The one form of a size in bytes wherever the program shows one (chat files, pictures, the
// file dialogs), so one file never reads as two sizes.
QString SizeText(std::int64_t bytes);
