// The rules the chat boxes write headers, count voice clips, pick frame kinds and build save
// filters by.
#include "chat/boxes/chatboxrules.h"
#include "core/base/timeutil.h"
#include "core/net/serviceaddress.h"
#include "tests/common/casename.h"

#include <gtest/gtest.h>

namespace {

// Checks the chat box rules as plain calls that need no window, store or connection. Two tables
// drive the header times and the voice clip lengths, each row becoming a test of its own; the
// other rules walk short lists of inputs with their expected answers. Times are built from a local
// day and clock time, so the expected texts hold in whatever time zone the tests run. The last
// test changes the service addresses, which are state shared with the rest of the process, and
// sets them again at its end.
std::int64_t LocalMs(const QDate& day, const QTime& time)
{
    return DateTimeToUnixMs(QDateTime(day, time));
}

struct HeaderCase {
    const char* name;
    std::int64_t gapMs;    // from the last header
    bool yesterday;        // the row is from the day before `today`
    const char* expected;  // empty: no time
};

class HeaderTimes : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderTimes, FollowTheGapAndTheDay)
{
    const HeaderCase& c = GetParam();
    const QDate today(2026, 12, 14);
    const QDate day = c.yesterday ? today.addDays(-1) : today;
    const std::int64_t row = LocalMs(day, QTime(9, 5, 7));
    // The second argument is the time of the last header, worked back from the row: a gap of
    // 119999 leaves the text empty, 120000 (two minutes) brings it.
    EXPECT_EQ(HeaderTimeText(row, row - c.gapMs, today), QString::fromUtf8(c.expected));
}

// The gap is decided before the day: a row from yesterday only 1000 ms after the last header still
// gets no time, and the date is put in front only once the gap is reached.
INSTANTIATE_TEST_SUITE_P(ChatBox, HeaderTimes,
                         ::testing::Values(HeaderCase{"same_time", 0, false, ""},
                                           HeaderCase{"just_within", 119999, false, ""},
                                           HeaderCase{"gap", 120000, false, "09:05:07"},
                                           HeaderCase{"yesterday", 120000, true, "2026-12-13 09:05:07"},
                                           HeaderCase{"yesterday_within", 1000, true, ""}),
                         [](const ::testing::TestParamInfo<HeaderCase>& info) {
                             // GoogleTest takes only letters, digits and underscores in the name
                             // of a parameterized test.
                             return testsupport::CaseName(info.param.name);
                         });

TEST(ChatBoxRules, FirstHeaderAlwaysShowsItsTime)
{
    const QDate today(2026, 12, 14);
    const std::int64_t row = LocalMs(today, QTime(9, 5, 7));
    // A last header at 0 lies decades before the row, so the gap is reached without a case of its
    // own.
    EXPECT_EQ(HeaderTimeText(row, 0, today), QStringLiteral("09:05:07"));
    EXPECT_EQ(HeaderTimeText(LocalMs(today.addDays(1), QTime(0, 0, 1)), 0, today), QStringLiteral("00:00:01"))
        << "a row dated later than today counts as today";
}

// A flag above zero is the length itself: 7 wins over the 2 seconds that 3206 bytes would give.
// With flag 0 the length comes from the size.
struct VoiceCase {
    const char* name;
    int flag;
    std::int64_t size;
    int seconds;
};

class VoiceSecondsOf : public ::testing::TestWithParam<VoiceCase> {};

TEST_P(VoiceSecondsOf, ClipLengthRoundsHalfUp)
{
    EXPECT_EQ(VoiceClipSeconds(GetParam().flag, GetParam().size), GetParam().seconds);
}

// The sizes work out as 6 bytes of header and 1600 bytes a second: 806 leaves 800, exactly half a
// second, and gives 1; 805 falls just short and gives 0. A size of 2, smaller than the header,
// gives 0 and not a negative length.
INSTANTIATE_TEST_SUITE_P(ChatBox, VoiceSecondsOf,
                         ::testing::Values(VoiceCase{"header_only", 0, 6, 0}, VoiceCase{"below_half", 0, 805, 0},
                                           VoiceCase{"half", 0, 806, 1}, VoiceCase{"hundred_frames", 0, 3206, 2},
                                           VoiceCase{"thousand_frames", 0, 32006, 20},
                                           VoiceCase{"given_length", 7, 3206, 7}, VoiceCase{"too_short", 0, 2, 0}),
                         [](const ::testing::TestParamInfo<VoiceCase>& info) {
                             return testsupport::CaseName(info.param.name);
                         });

TEST(ChatBoxRules, SendKindsByChatAndGroupKind)
{
    // Kinds without an entry of their own, here 1 and 99, fall back to 0.
    const std::vector<std::pair<int, int>> person = {{0, 0}, {10, 3}, {11, 4}, {12, 5}, {1, 0}, {99, 0}};
    for (const auto& [kind, sendKind] : person)
        EXPECT_EQ(PersonSendKind(kind), sendKind) << kind;
    EXPECT_EQ(GroupSendKind(2), 1);
    EXPECT_EQ(GroupSendKind(1), 2);
    EXPECT_EQ(GroupSendKind(4), 2);
}

TEST(ChatBoxRules, SaveFilterFromTheExtension)
{
    // The label is cut to three characters while the pattern keeps the whole extension, as jpeg
    // shows. A dot in a folder name is no extension, so only the filter for all files remains.
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("/d/报告.pdf"), QStringLiteral("pdf|*.pdf|所有文件|*.*")},
        {QStringLiteral("photo.jpeg"), QStringLiteral("jpe|*.jpeg|所有文件|*.*")},
        {QStringLiteral("a.7z"), QStringLiteral("7z|*.7z|所有文件|*.*")},
        {QStringLiteral("/d.x/README"), QStringLiteral("所有文件|*.*")},
    };
    for (const auto& [path, filter] : cases)
        EXPECT_EQ(SaveAsFilter(path), filter) << path.toStdString();
}

TEST(ChatBoxRules, OnlyLinksOfTheServiceLoseTheirFragment)
{
    // Read before it is replaced, so that the end of the test can put it back.
    const QString server = ServerUrl();
    SetServerUrl(QStringLiteral("https://svc.example.com/qo/"));
    SetServiceWebUrl(QStringLiteral("https://www.example-cards.com/"));
    // The host is compared without regard to case, yet the link comes back in its own spelling.
    EXPECT_EQ(CutServiceLinkFragment(QStringLiteral("https://WWW.Example-Cards.com/card?id=1#top")),
              QStringLiteral("https://WWW.Example-Cards.com/card?id=1"));
    // The cut is made at the first #, so a second one goes with it.
    EXPECT_EQ(CutServiceLinkFragment(QStringLiteral("https://svc.example.com/page#x#y")),
              QStringLiteral("https://svc.example.com/page"));
    EXPECT_EQ(CutServiceLinkFragment(QStringLiteral("https://other.org/a#b")), QStringLiteral("https://other.org/a#b"));
    SetServiceWebUrl(QString());
    SetServerUrl(server);
}

}  // namespace
