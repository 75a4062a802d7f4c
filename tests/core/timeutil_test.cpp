/*
 * Checks conversions between local date-times and Unix milliseconds, the short and long time
 * texts, the local date kept by TLocalToday, and the size texts. Tests that depend on the zone set
 * TZ with ScopedTz before they build any local date-time, because such a value is read under the
 * zone in force. Expected instants are built in UTC and so do not lean on the code under test. The
 * tests of time texts also install a fixed clock, which their fixture removes afterwards.
 */
#include "core/base/localtoday.h"
#include "core/base/timeutil.h"
#include "core/seams/clock.h"
#include "tests/common/scopedtz.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Local time follows TZ; POSIX rules need no zone database. Eastern time has daylight
// saving (second Sunday of March to first Sunday of November), China has none.
constexpr const char* kChina = "CST-8";
// POSIX counts offsets westward, so "EST5" is five hours behind UTC and the "-8" of the other zone
// is eight hours ahead.
constexpr const char* kEastern = "EST5EDT,M3.2.0,M11.1.0";

// Compares the pointers and not the texts, so pass one of the two constants themselves; anything
// else is called Eastern. The TZ texts cannot serve as test names, which allow only letters,
// digits and underscores.
std::string ZoneName(const char* tz)
{
    return tz == kChina ? "China" : "Eastern";
}

using testsupport::ScopedTz;

class FixedClock final : public IClock {
public:
    explicit FixedClock(QDateTime now) : now_(std::move(now)) {}
    QDateTime Now() const override { return now_; }

private:
    QDateTime now_;
};

// Independent of TZ, so it can be used in the parameter lists below, which are evaluated before
// any test has set a zone.
std::int64_t UtcMs(int y, int mo, int d, int h, int mi, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC).toMSecsSinceEpoch();
}

// Carries no zone of its own and means the wall clock of the TZ in force, so call it only after
// ScopedTz.
QDateTime Local(int y, int mo, int d, int h, int mi, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
}

struct ZoneCase {
    const char* tz;
    QDate date;          // wall-clock date and time in tz (made into a local date-time
    QTime time;          // only after TZ is set)
    std::int64_t utcMs;  // the same instant, worked out by hand
};

class TimeUtilZones : public ::testing::TestWithParam<ZoneCase> {};

TEST_P(TimeUtilZones, LocalWallClockMapsToTheRightInstantBothWays)
{
    const ZoneCase& c = GetParam();
    ScopedTz tz(c.tz);
    EXPECT_EQ(DateTimeToUnixMs(QDateTime(c.date, c.time)), c.utcMs);
    const QDateTime back = UnixMsToDateTime(c.utcMs);
    EXPECT_EQ(back.date(), c.date);
    EXPECT_EQ(back.time(), c.time);
}

// The two cases of 8 March are one second apart: 01:59:59 is 06:59:59 UTC and the next local
// second is 03:00:00, 07:00:00 UTC. In the epoch cases the sign is the reverse of the offset:
// midnight in China came eight hours before 0, so it is negative.
INSTANTIATE_TEST_SUITE_P(
    TwoZones, TimeUtilZones,
    ::testing::Values(ZoneCase{kChina, QDate(2026, 1, 15), QTime(12, 0), UtcMs(2026, 1, 15, 4, 0)},
                      ZoneCase{kChina, QDate(2026, 7, 15), QTime(12, 0), UtcMs(2026, 7, 15, 4, 0)},
                      ZoneCase{kEastern, QDate(2026, 1, 15), QTime(12, 0), UtcMs(2026, 1, 15, 17, 0)},
                      // Summer time: four hours behind UTC, not the zone's standard five.
                      ZoneCase{kEastern, QDate(2026, 7, 15), QTime(12, 0), UtcMs(2026, 7, 15, 16, 0)},
                      ZoneCase{kEastern, QDate(2026, 3, 8), QTime(1, 59, 59), UtcMs(2026, 3, 8, 6, 59, 59)},
                      ZoneCase{kEastern, QDate(2026, 3, 8), QTime(3, 0), UtcMs(2026, 3, 8, 7, 0)},
                      // The epoch in local time gives the zone's offset (the edge case of the format).
                      ZoneCase{kChina, QDate(1970, 1, 1), QTime(0, 0), -8 * 3600 * 1000LL},
                      ZoneCase{kEastern, QDate(1970, 1, 1), QTime(0, 0), 5 * 3600 * 1000LL},
                      ZoneCase{kChina, QDate(1969, 12, 31), QTime(23, 59, 59), -8 * 3600 * 1000LL - 1000}),
    [](const auto& info) {
        // Gives names such as China_20260115T120000, which stay unique because no zone repeats a
        // date and time.
        const ZoneCase& c = info.param;
        return ZoneName(c.tz) + "_" + c.date.toString(u"yyyyMMdd").toStdString() + "T"
            + c.time.toString(u"HHmmss").toStdString();
    });

TEST(TimeUtil, MillisecondsAreKeptOneWayAndDroppedTheOther)
{
    ScopedTz tz(kEastern);
    // The 999 ms survive on the way to Unix time. The way back works in whole seconds, so 1500 and
    // 1000 give the same date-time.
    EXPECT_EQ(DateTimeToUnixMs(Local(2026, 7, 15, 12, 0, 0, 999)), UtcMs(2026, 7, 15, 16, 0) + 999);
    EXPECT_EQ(UnixMsToDateTime(1500), UnixMsToDateTime(1000));
    EXPECT_EQ(DateTimeToUnixMs(UnixMsToDateTime(1999)), 1000);
    // Toward zero: -1500 ms is -1 s, not -2 s.
    EXPECT_EQ(DateTimeToUnixMs(UnixMsToDateTime(-1500)), -1000);
    // An invalid date-time gives 0, the same value as the epoch itself.
    EXPECT_EQ(DateTimeToUnixMs(QDateTime()), 0);
}

TEST(TimeUtil, EveryHourAcrossBothDaylightChangesRoundTrips)
{
    ScopedTz tz(kEastern);
    for (std::int64_t start : {UtcMs(2026, 3, 8, 0, 0), UtcMs(2026, 11, 1, 0, 0)}) {
        QList<int> hours;
        for (int i = 0; i < 12; ++i) {
            // Steps by real hours, not by wall-clock hours, so the local hours collected below
            // show the jump and the repeat.
            const std::int64_t ms = start + i * 3600 * 1000LL;
            const QDateTime local = UnixMsToDateTime(ms);
            // On 1 November both 05:00 and 06:00 UTC read as 1 o'clock. They only come back as
            // different instants if the date-time remembers which offset it was made with.
            EXPECT_EQ(DateTimeToUnixMs(local), ms) << local.toString(Qt::ISODate).toStdString();
            hours << local.time().hour();
        }
        if (start == UtcMs(2026, 3, 8, 0, 0))
            EXPECT_EQ(hours, (QList<int>{19, 20, 21, 22, 23, 0, 1, 3, 4, 5, 6, 7}));
        else  // 1 o'clock comes twice
            EXPECT_EQ(hours, (QList<int>{20, 21, 22, 23, 0, 1, 1, 2, 3, 4, 5, 6}));
    }
}

class TimeUtilTexts : public ::testing::TestWithParam<const char*> {
protected:
    // The clock is process-wide and points at a local of the test, so it must not stay installed
    // for the next one.
    void TearDown() override { SetClock(nullptr); }
};

// A time today or on a later day shows the time of day, an earlier day of this year shows month
// and day, and an earlier year shows the year too. 0 and negative values stand for no time and
// give an empty text.
TEST_P(TimeUtilTexts, ChooseTheFormByDayAndYearOfTheLocalClock)
{
    ScopedTz tz(GetParam());
    // In China this is 16:30 UTC on 14 July, so code that compared UTC dates would take the wrong
    // day for today.
    const FixedClock clock(Local(2026, 7, 15, 0, 30));  // just after local midnight
    SetClock(&clock);
    auto ms = [](int y, int mo, int d, int h, int mi) { return DateTimeToUnixMs(Local(y, mo, d, h, mi)); };

    struct Case {
        std::int64_t ms;
        const char* shortText;
        const char* longText;
    } const cases[] = {
        {0, "", ""},
        {-5, "", ""},
        {ms(2026, 7, 15, 0, 0), "00:00", "00:00"},
        {ms(2026, 7, 15, 0, 45), "00:45", "00:45"},  // later today
        {ms(2026, 8, 2, 9, 5), "09:05", "09:05"},    // a later day still shows the time only
        {ms(2026, 7, 14, 23, 59), "07-14", "07-14 23:59"},
        {ms(2026, 1, 1, 0, 0), "01-01", "01-01 00:00"},
        {ms(2025, 12, 31, 23, 59), "2025-12", "2025-12-31"},
        {ms(1999, 3, 4, 5, 6), "1999-03", "1999-03-04"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShortTimeText(c.ms), QString::fromLatin1(c.shortText)) << c.ms;
        EXPECT_EQ(LongTimeText(c.ms), QString::fromLatin1(c.longText)) << c.ms;
    }
}

// Applies to every TEST_P of the fixture, including the one defined further down, so each runs
// once in each zone.
INSTANTIATE_TEST_SUITE_P(TwoZones, TimeUtilTexts, ::testing::Values(kChina, kEastern),
                         [](const auto& info) { return ZoneName(info.param); });

std::int64_t UtcMsOf(int y, int mo, int d, int h, int mi, int s, int ms)
{
    return UtcMs(y, mo, d, h, mi, s) + ms;
}

// One TLocalToday asked in turn, as the lists ask it: the last and first millisecond of local
// days, days of 23 and 25 hours, a new year and a clock set back. The dates are worked out by
// hand from the zones' offsets.
TEST(LocalToday, GivesTheLocalDateOfEachInstantAcrossMidnightsAndDaylightChanges)
{
    struct Step {
        std::int64_t ms;
        QDate date;
    };
    // Local midnight is 16:00 UTC in China, and in Eastern time 04:00 UTC in summer and 05:00 in
    // winter. So 8 March runs from 05:00 to 04:00 UTC the next day, 23 hours, and 1 November from
    // 04:00 to 05:00, 25 hours.
    const struct {
        const char* tz;
        std::vector<Step> steps;
    } zones[] = {
        {kChina,
         {
             {UtcMsOf(2026, 7, 14, 15, 59, 59, 999), QDate(2026, 7, 14)},
             {UtcMsOf(2026, 7, 14, 16, 0, 0, 0), QDate(2026, 7, 15)},
             {UtcMsOf(2026, 7, 15, 4, 0, 0, 0), QDate(2026, 7, 15)},
             {UtcMsOf(2026, 7, 15, 15, 59, 59, 999), QDate(2026, 7, 15)},
             {UtcMsOf(2026, 7, 15, 16, 0, 0, 0), QDate(2026, 7, 16)},
             {UtcMsOf(2026, 7, 14, 15, 59, 59, 999), QDate(2026, 7, 14)},  // set back
             {UtcMsOf(2026, 12, 31, 15, 59, 59, 999), QDate(2026, 12, 31)},
             {UtcMsOf(2026, 12, 31, 16, 0, 0, 0), QDate(2027, 1, 1)},
         }},
        {kEastern,
         {
             {UtcMsOf(2026, 7, 15, 3, 59, 59, 999), QDate(2026, 7, 14)},
             {UtcMsOf(2026, 7, 15, 4, 0, 0, 0), QDate(2026, 7, 15)},
             {UtcMsOf(2026, 7, 16, 3, 59, 59, 999), QDate(2026, 7, 15)},
             {UtcMsOf(2026, 7, 16, 4, 0, 0, 0), QDate(2026, 7, 16)},
             {UtcMsOf(2026, 7, 15, 3, 59, 59, 999), QDate(2026, 7, 14)},  // set back
             // Summer time starts: a day of 23 hours.
             {UtcMsOf(2026, 3, 8, 4, 59, 59, 999), QDate(2026, 3, 7)},
             {UtcMsOf(2026, 3, 8, 5, 0, 0, 0), QDate(2026, 3, 8)},
             {UtcMsOf(2026, 3, 9, 3, 59, 59, 999), QDate(2026, 3, 8)},
             {UtcMsOf(2026, 3, 9, 4, 0, 0, 0), QDate(2026, 3, 9)},
             // Summer time ends: a day of 25 hours.
             {UtcMsOf(2026, 11, 1, 3, 59, 59, 999), QDate(2026, 10, 31)},
             {UtcMsOf(2026, 11, 1, 4, 0, 0, 0), QDate(2026, 11, 1)},
             {UtcMsOf(2026, 11, 2, 4, 59, 59, 999), QDate(2026, 11, 1)},
             {UtcMsOf(2026, 11, 2, 5, 0, 0, 0), QDate(2026, 11, 2)},
         }},
    };
    for (const auto& zone : zones) {
        ScopedTz tz(zone.tz);
        // One object answers all steps of a zone, so a day wrongly carried over from the step
        // before would show. Each zone gets a new one, made after TZ is set.
        TLocalToday today;
        for (const Step& step : zone.steps)
            EXPECT_EQ(today.At(step.ms), step.date)
                << ZoneName(zone.tz) << " "
                << QDateTime::fromMSecsSinceEpoch(step.ms, Qt::UTC).toString(Qt::ISODateWithMs).toStdString();
    }
}

TEST_P(TimeUtilTexts, AGivenTodayChoosesTheFormAsTheClocksTodayWould)
{
    ScopedTz tz(GetParam());
    // The latest moment that still belongs to 15 July; the list below has the midnights at both
    // ends of that day.
    const FixedClock clock(Local(2026, 7, 15, 23, 59, 59, 999));  // the day's last millisecond
    SetClock(&clock);
    const QDate today(2026, 7, 15);
    for (const QDateTime& t : {Local(2026, 7, 15, 0, 0), Local(2026, 7, 14, 23, 59, 59, 999), Local(2026, 1, 1, 0, 0),
                               Local(2025, 12, 31, 23, 59), Local(2026, 7, 16, 0, 0)}) {
        const std::int64_t ms = DateTimeToUnixMs(t);
        EXPECT_EQ(ShortTimeText(ms, today), ShortTimeText(ms)) << ms;
    }
    // For the clock, midnight of 15 July is today and would read "00:00". Against 16 July it is an
    // earlier day of the same year and reads "07-15".
    EXPECT_EQ(ShortTimeText(DateTimeToUnixMs(Local(2026, 7, 15, 0, 0)), QDate(2026, 7, 16)), QStringLiteral("07-15"))
        << "measured against the day given, not the clock's";
    EXPECT_EQ(ShortTimeText(0, today), QString());
}

// Units change at 1000 but are divided by 1024, so 1000 bytes are 0.98KB and 1023999 bytes still
// round to 1000.00KB; one byte more is 0.98MB. Nothing goes above MB, and a negative size is shown
// in bytes.
TEST(TimeUtil, SizeTextSwitchesUnitsAtOneThousandAndRoundsToTwoDecimals)
{
    const struct {
        std::int64_t bytes;
        const char* text;
    } cases[] = {
        {-7, "-7B"},         {0, "0B"},           {999, "999B"},
        {1000, "0.98KB"},    {1536, "1.50KB"},    {1023999, "1000.00KB"},
        {1024000, "0.98MB"}, {1048576, "1.00MB"}, {5LL * 1024 * 1024 * 1024, "5120.00MB"},  // past 32 bits
    };
    for (const auto& c : cases)
        EXPECT_EQ(SizeText(c.bytes), QString::fromLatin1(c.text)) << c.bytes;
}

}  // namespace
