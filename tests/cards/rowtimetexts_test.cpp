#include "cards/collection/rowtimetexts.h"

#include "core/base/timeutil.h"
#include "core/seams/clock.h"
#include "tests/common/scopedtz.h"

#include <gtest/gtest.h>

namespace {

class MovableClock final : public IClock {
public:
    QDateTime now;
    QDateTime Now() const override { return now; }
};

class RowTimeTexts : public ::testing::Test {
protected:
    void SetUp() override
    {
        clock_.now = QDateTime(QDate(2026, 12, 14), QTime(9, 30));
        SetClock(&clock_);
    }
    void TearDown() override { SetClock(nullptr); }
    static std::int64_t Ms(const QDate& d, const QTime& t) { return QDateTime(d, t).toMSecsSinceEpoch(); }

    MovableClock clock_;
};

// Each text is the one ShortTimeText gives on that day, whether made now or kept.
TEST_F(RowTimeTexts, KeptTextsAreTheDaysTexts)
{
    const std::int64_t times[] = {Ms({2026, 12, 14}, {8, 5}), Ms({2026, 12, 13}, {23, 59}), Ms({2026, 1, 2}, {0, 0}),
                                  Ms({2025, 12, 31}, {12, 0}), 0};
    TRowTimeTexts texts;
    texts.BeginFill();
    for (int pass = 0; pass < 2; ++pass)
        for (const std::int64_t ms : times) {
            SCOPED_TRACE(ms);
            EXPECT_EQ(texts.Text(ms), ShortTimeText(ms));
        }
    EXPECT_EQ(texts.Text(times[0]), QStringLiteral("08:05"));
    EXPECT_EQ(texts.Text(times[1]), QStringLiteral("12-13"));
    EXPECT_EQ(texts.Text(times[3]), QStringLiteral("2025-12"));
}

// Today's "HH:mm" becomes a date once the day has passed, and a new year turns "MM-dd" into
// "yyyy-MM": a fill on another day makes every text anew.
TEST_F(RowTimeTexts, AFillOnAnotherDayMakesTheTextsAnew)
{
    const std::int64_t morning = Ms({2026, 12, 14}, {8, 5});
    TRowTimeTexts texts;
    texts.BeginFill();
    EXPECT_EQ(texts.Text(morning), QStringLiteral("08:05"));
    clock_.now = QDateTime(QDate(2026, 12, 14), QTime(23, 0));
    texts.BeginFill();
    EXPECT_EQ(texts.Size(), 1) << "the same day keeps its texts";
    clock_.now = QDateTime(QDate(2026, 12, 15), QTime(0, 1));
    texts.BeginFill();
    EXPECT_EQ(texts.Text(morning), QStringLiteral("12-14"));
    clock_.now = QDateTime(QDate(2027, 1, 1), QTime(0, 1));
    texts.BeginFill();
    EXPECT_EQ(texts.Text(morning), QStringLiteral("2026-12"));
}

// A list that gets a new time with every push keeps no more texts than it was made for: the
// next fill drops them, and the texts made again are the same.
TEST_F(RowTimeTexts, AFillDropsTheTextsOnceMoreThanTheBoundAreKept)
{
    TRowTimeTexts texts(8);
    texts.BeginFill();
    const std::int64_t first = Ms({2026, 12, 14}, {8, 0});
    for (int i = 0; i < 9; ++i)
        texts.Text(first + i * 1000LL);
    EXPECT_EQ(texts.Size(), 9);
    EXPECT_FALSE(texts.BeginFill()) << "the same day";
    EXPECT_EQ(texts.Size(), 0);
    EXPECT_EQ(texts.Text(first), QStringLiteral("08:00"));
    for (int i = 0; i < 8; ++i)
        texts.Text(first + i * 1000LL);
    texts.BeginFill();
    EXPECT_EQ(texts.Size(), 8) << "up to the bound the texts stay";
}

// Texts of times seconds apart share their local minute's text: each must still be the one made
// afresh where the zone's offset has seconds, so that its minutes start within the service's,
// and where the offset changes within a minute.
TEST_F(RowTimeTexts, TimesSecondsApartGetTheirOwnMinutesText)
{
    const struct {
        const char* why;
        const char* zone;
        QDateTime utc;      // a time the walk passes, in its minute
        QStringList shown;  // texts the walk must pass, to show the zone is in force
    } cases[] = {
        {"an offset of 19 min 32 s", "LMT-0:19:32", QDateTime({2026, 12, 14}, {8, 0, 10}, Qt::UTC), {"08:19", "08:20"}},
        {"clocks forward 30 s into a minute",
         "AAA-1BBB-2,M3.5.0/2:00:30,M10.5.0/3:00:30",
         QDateTime({2026, 3, 29}, {1, 0, 30}, Qt::UTC),
         {"02:00", "03:00"}},
        {"clocks back 30 s into a minute",
         "AAA-1BBB-2,M3.5.0/2:00:30,M10.5.0/3:00:30",
         QDateTime({2026, 10, 25}, {1, 0, 30}, Qt::UTC),
         {"03:00", "02:00"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        testsupport::ScopedTz zone(c.zone);
        clock_.now = c.utc.toLocalTime().addSecs(6 * 3600);
        TRowTimeTexts texts;
        texts.BeginFill();
        QStringList passed;
        const std::int64_t from = c.utc.toMSecsSinceEpoch() - 90'000 + 500;
        for (std::int64_t ms = from; ms < from + 180'000; ms += 1000) {
            const QString text = texts.Text(ms);
            ASSERT_EQ(text.toStdString(), ShortTimeText(ms).toStdString())
                << QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString().toStdString();
            if (passed.isEmpty() || passed.last() != text)
                passed.append(text);
        }
        for (const QString& shown : c.shown)
            EXPECT_TRUE(passed.contains(shown)) << shown.toStdString() << " in " << passed.join(u' ').toStdString();
    }
}

// Texts are made from each local day's offset: across midnights, today's start, days on which
// the clocks go forward or back, and offsets with minutes or seconds, each text is still the one
// a conversion of its own gives.
TEST_F(RowTimeTexts, TextsOverDaysAndOffsetChangesAreTheConvertedOnes)
{
    const struct {
        const char* zone;
        QDate today;
    } cases[] = {
        {"CST-8", {2026, 12, 14}},
        {"AAA-1BBB-2,M3.5.0/2,M10.5.0/3", {2026, 3, 30}},
        {"AAA-1BBB-2,M3.5.0/2,M10.5.0/3", {2026, 10, 26}},
        {"XXX+3:30YYY+2:30,M3.2.0/0,M11.1.0/0", {2026, 3, 9}},
        {"LMT-0:19:32", {2026, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone);
        testsupport::ScopedTz zone(c.zone);
        clock_.now = QDateTime(c.today, QTime(12, 0));
        TRowTimeTexts texts;
        texts.BeginFill();
        const std::int64_t from = QDateTime(c.today.addDays(-3), QTime(0, 0)).toMSecsSinceEpoch();
        const std::int64_t to = QDateTime(c.today.addDays(1), QTime(23, 0)).toMSecsSinceEpoch();
        for (std::int64_t ms = from; ms < to; ms += 433'000) {
            ASSERT_EQ(texts.Text(ms).toStdString(), ShortTimeText(ms).toStdString())
                << QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODate).toStdString();
        }
    }
}

}  // namespace
