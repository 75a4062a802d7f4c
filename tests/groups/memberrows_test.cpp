// The spots of a member row and the actions each kind of row offers, as a table over row kind,
// the user's level, the member's level, the mode and the point.
#include "groups/page/memberrows.h"
#include "tests/common/casename.h"

#include <gtest/gtest.h>

namespace {

// Passed to HitTestRow in place of a width measured from a font, so the name's range is fixed in
// the table: 80 + 60 - 1 = 139 is its last x for a person, 127 + 60 - 1 = 186 for a contact.
constexpr int kNameWidth = 60;

TMemberRowMetrics Metrics()
{
    TMemberRowMetrics m;
    // With the name's top at y 4 this puts its last line at 4 + 18 - 1 = 21, so the cases at y 4
    // and y 22 sit exactly on the two sides of the edge.
    m.textHeight = 18;
    // Icons 20 wide that start 28 apart leave 8 columns between them. The first covers x 205-224,
    // so x 225-232 belongs to no action, and the between_icons case probes 229.
    m.actionIcons = {QSize(20, 20), QSize(20, 20), QSize(20, 20)};
    return m;
}

// Row 0-550 x 0-51: the name spans x 80-139 (contacts 127-186), y 4-21; the action icons
// start at x 205, 233 and 261, y 16-35; the more spot covers x 511-530, y 17-36.
struct HitCase {
    const char* name;
    TMemberRowKind kind;
    int myLevel;
    int memberLevel;
    bool detail;
    QPoint at;
    MemberRowSpot hit;
};

class RowHit : public ::testing::TestWithParam<HitCase> {};

// A 551 by 52 rectangle at the origin ends at x 550 and y 51, because QRect counts the last pixel
// inside. Changing its size moves the centred icons and invalidates the points in the table.
TEST_P(RowHit, FindsTheSpotUnderThePoint)
{
    const HitCase& c = GetParam();
    EXPECT_EQ(HitTestRow(QRect(0, 0, 551, 52), c.kind, c.myLevel, c.memberLevel, c.detail, kNameWidth, Metrics(), c.at),
              c.hit);
}

using K = TMemberRowKind;
using S = MemberRowSpot;

// Levels 0 and 10 stand for an ordinary user and a manager. An action that is not offered leaves
// its place empty and the others do not move up: a company row seen by a manager has nothing at x
// 210 or 240, yet still answers Remove at 265. The edge cases come in pairs, the last point inside
// against the first outside, so an off-by-one shows up. The case names must stay distinct, as
// googletest refuses duplicate parameter names.
INSTANTIATE_TEST_SUITE_P(
    Spots, RowHit,
    ::testing::Values(HitCase{"name_centre", K::Person, 0, 0, false, {100, 10}, S::Name},
                      HitCase{"name_left_top_inclusive", K::Person, 0, 0, false, {80, 4}, S::Name},
                      HitCase{"name_right_exclusive", K::Person, 0, 0, false, {140, 10}, S::None},
                      HitCase{"name_bottom_exclusive", K::Person, 0, 0, false, {100, 22}, S::None},
                      HitCase{"contact_name_indented", K::Contact, 0, 0, false, {130, 10}, S::Name},
                      HitCase{"contact_left_of_its_name", K::Contact, 0, 0, false, {100, 10}, S::None},
                      HitCase{"person_message", K::Person, 0, 0, false, {210, 20}, S::Message},
                      HitCase{"person_exchange", K::Person, 0, 0, false, {240, 20}, S::Exchange},
                      HitCase{"ordinary_removes_nobody", K::Person, 0, 0, false, {265, 20}, S::None},
                      HitCase{"manager_removes_a_member", K::Person, 10, 0, false, {265, 20}, S::Remove},
                      HitCase{"manager_keeps_a_manager", K::Person, 10, 10, false, {265, 20}, S::None},
                      HitCase{"between_icons", K::Person, 10, 0, false, {229, 20}, S::None},
                      HitCase{"company_message_for_ordinary", K::Company, 0, 0, false, {210, 20}, S::Message},
                      HitCase{"company_no_exchange", K::Company, 0, 0, false, {240, 20}, S::None},
                      HitCase{"company_no_message_for_manager", K::Company, 10, 0, false, {210, 20}, S::None},
                      HitCase{"company_removed_by_manager", K::Company, 10, 0, false, {265, 20}, S::Remove},
                      HitCase{"company_manager_kept", K::Company, 10, 10, false, {265, 20}, S::None},
                      HitCase{"contact_exchange_only", K::Contact, 10, 0, false, {240, 20}, S::Exchange},
                      HitCase{"contact_no_message", K::Contact, 10, 0, false, {210, 20}, S::None},
                      HitCase{"detail_more", K::Person, 0, 0, true, {515, 20}, S::More},
                      HitCase{"detail_more_right_exclusive", K::Person, 0, 0, true, {531, 20}, S::None},
                      HitCase{"detail_no_actions", K::Person, 10, 0, true, {210, 20}, S::None},
                      HitCase{"detail_name", K::Company, 10, 0, true, {100, 10}, S::Name},
                      HitCase{"nowhere", K::Person, 10, 0, false, {400, 45}, S::None}),
    [](const auto& i) { return testsupport::CaseName(i.param.name); });

TEST(RowHitEdge, ARowWithoutExtentHasNoSpots)
{
    EXPECT_EQ(HitTestRow(QRect(), K::Person, 10, 0, false, kNameWidth, Metrics(), QPoint(0, 0)), S::None);
}

// The point shares the rectangle's coordinates and is not relative to the row. With the row's top
// at 104 the first icon covers y 120-139, so y 124 hits it, while y 20, a hit in a row at the
// origin, lies above this one.
TEST(RowHitEdge, SpotsFollowTheRowsPosition)
{
    const QRect row(0, 104, 551, 52);
    EXPECT_EQ(HitTestRow(row, K::Person, 0, 0, false, kNameWidth, Metrics(), QPoint(210, 124)), S::Message);
    EXPECT_EQ(HitTestRow(row, K::Person, 0, 0, false, kNameWidth, Metrics(), QPoint(210, 20)), S::None);
}

}  // namespace
