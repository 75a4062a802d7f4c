/*
 * Pins the arithmetic that ties millimetres to pixels (px = mm x dpi / 25.4) for card controls. A
 * bare control shows rounding and settling alone, a side adds its shadow, and an item on a side
 * adds the clamping to the side's edges and the change events that reach the side's handler. Boxes
 * are set in one unit and read back in the other against figures worked out beforehand. Order
 * matters in places: a pixel read refreshes the bounds, and some tables carry the state of one
 * step into the next.
 */
#include "card/carditem.h"
#include "card/cardside.h"
#include "card/cardvalues.h"
#include "card/ecard.h"

#include <QPainter>
#include <QRegularExpression>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

// A bare control, to test the geometry without any clamping.
class Box : public TCardControl {};

TEST(CardControlGeometry, MillimetresSettleIntoPixels)
{
    Box b;
    EXPECT_EQ(b.Dpi(), 115);
    b.SetLeftMM(10.0);
    EXPECT_EQ(b.GetPixelLeft(), 45);
    EXPECT_EQ(b.Left(), 45);

    // With 45 settled, a candidate 1 away keeps 45; 2 away replaces it.
    const struct {
        double mm;
        int settled;
    } steps[] = {{9.8, 45}, {10.2, 45}, {10.4, 47}, {10.2, 47}, {9.9, 45}};
    // 9.8 mm is 44.37 px, so the candidate 44 is 1 away and 45 stays; 10.4 mm gives 47, 2 away,
    // and replaces it. 10.2 mm gives 46 both times but reads 45 first and 47 later, because the
    // result depends on the value settled before. Reordering the steps changes what they should
    // give.
    for (const auto& s : steps) {
        b.SetLeftMM(s.mm);
        EXPECT_EQ(b.GetPixelLeft(), s.settled) << s.mm;
    }

    b.SetPixelLeft(45);
    EXPECT_DOUBLE_EQ(b.LeftMM(), 45 * 25.4 / 115);
    b.SetPixelWidth(100);
    EXPECT_NEAR(b.WidthMM(), 22.0869565, 1e-6);
    EXPECT_EQ(b.GetPixelWidth(), 100);
    EXPECT_EQ(b.Width(), 100);
}

TEST(CardControlGeometry, DragPositionSurvivesRepaints)
{
    // An item dragged to pixel 45 stays there although 45 px -> mm -> px may round elsewhere
    // at another resolution path; here it must stay at every read.
    Box b;
    b.SetPixelLeft(45);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(b.GetPixelLeft(), 45);
    // Writing back the millimetres just read must not move the control: 45 x 25.4 / 115 = 9.939 mm
    // converts to 45 again.
    b.SetLeftMM(b.LeftMM());
    EXPECT_EQ(b.GetPixelLeft(), 45);
}

TEST(CardControlGeometry, DpiChangeFollowsOnTheNextRead)
{
    Box b;
    b.SetWidthMM(90.0);
    EXPECT_EQ(b.GetPixelWidth(), 407);
    // SetDpi() leaves the millimetres and the last pixel bounds alone. Width() still gives 407
    // until GetPixelWidth() works out 90 x 300 / 25.4 = 1063, which Width() then returns too.
    b.SetDpi(300);
    EXPECT_DOUBLE_EQ(b.WidthMM(), 90.0);
    EXPECT_EQ(b.Width(), 407);
    EXPECT_EQ(b.GetPixelWidth(), 1063);
    EXPECT_EQ(b.Width(), 1063);
}

TEST(CardControlGeometry, SideBoundsIncludeTheShadow)
{
    const struct {
        int dpi;
        int w, h, boundsW, boundsH;
    } cases[] = {{115, 407, 249, 412, 254}, {96, 340, 208, 344, 212}, {300, 1063, 650, 1075, 662}};
    // The bounds exceed the side by 5, 4 and 12 px, which is 1 mm rounded at 115, 96 and 300 dpi.
    // The pixel reads come before Width() and Height(), since on a bare control those follow a new
    // dpi only after such a read.
    for (const auto& c : cases) {
        TCardSide side;
        side.SetDpi(c.dpi);
        EXPECT_DOUBLE_EQ(side.LeftMM(), 10.0);
        EXPECT_DOUBLE_EQ(side.TopMM(), 10.0);
        EXPECT_EQ(side.GetPixelWidth(), c.w) << c.dpi;
        EXPECT_EQ(side.GetPixelHeight(), c.h) << c.dpi;
        EXPECT_EQ(side.Width(), c.boundsW) << c.dpi;
        EXPECT_EQ(side.Height(), c.boundsH) << c.dpi;
        EXPECT_EQ(side.BackColor, 0xFFFFFF);
        EXPECT_TRUE(side.Items().empty());
    }
}

TEST(CardItemBase, NewItem)
{
    TCardItem item;
    EXPECT_EQ(item.Kind, 101);
    EXPECT_EQ(item.GetPixelWidth(), 100);
    EXPECT_EQ(item.GetPixelHeight(), 45);
    EXPECT_NEAR(item.WidthMM(), 22.09, 0.005);
    EXPECT_NEAR(item.HeightMM(), 9.94, 0.005);
    EXPECT_FALSE(item.Selected);
    EXPECT_EQ(item.Width(), 100);
    const QRegularExpression guid("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$");
    EXPECT_TRUE(guid.match(item.ItemId).hasMatch()) << item.ItemId.toStdString();
    EXPECT_NE(TCardItem().ItemId, item.ItemId);
    const QUuid parsed(item.ItemId);
    EXPECT_EQ(parsed.toString(QUuid::WithBraces).toUpper(), item.ItemId) << "QUuid's own text, upper case";
    EXPECT_EQ(parsed.version(), QUuid::Random);
    EXPECT_TRUE(item.HasContent());
    EXPECT_EQ(item.GetText(), "");
    EXPECT_EQ(item.GetPropText(), "");
    EXPECT_EQ(item.SetPropText("<x>1</x>"), 1);
}

// One item on a 90 x 55 mm side at 115 dpi, counting its change events.
class ItemOnSide : public ::testing::Test {
protected:
    // The handler sits on the side, so the count shows that an item's change travels up to it.
    // Sizing the item fires changes as well, hence the reset at the end: a test starts from 0 with
    // a 10 x 5 mm item at the top left.
    void SetUp() override
    {
        side.OnChange = [this](QObject*, int what) {
            if (what == kChangeFromItem)
                ++changes;
        };
        item = side.AddItem(std::make_unique<TCardItem>());
        item->SetWidthMM(10.0);
        item->SetHeightMM(5.0);
        changes = 0;
    }
    TCardSide side;
    TCardItem* item = nullptr;
    int changes = 0;
};

TEST_F(ItemOnSide, MillimetreSettersKeepTheItemInside)
{
    const struct {
        const char* op;
        double value;
        double result;
    } cases[] = {
        {"left", 85.0, 80.0}, {"left", -3.0, 0.0},   {"left", 30.0, 30.0}, {"top", 52.0, 50.0},
        {"top", -1.0, 0.0},   {"width", 95.0, 90.0}, {"width", -2.0, 0.0}, {"height", 60.0, 55.0},
    };
    // A position stops where the item's far edge meets the side's: 85 becomes 90 - 10 = 80, and 52
    // becomes 55 - 5 = 50. A size stops at the room left from position 0, and negative values
    // become 0. A clamped value still fires its one event.
    for (const auto& c : cases) {
        // Undoes the previous case, whose size or position would otherwise change the room this
        // one has.
        item->SetLeftMM(0.0);
        item->SetTopMM(0.0);
        item->SetWidthMM(10.0);
        item->SetHeightMM(5.0);
        changes = 0;
        const std::string op = c.op;
        double got = 0;
        if (op == "left") {
            item->SetLeftMM(c.value);
            got = item->LeftMM();
        } else if (op == "top") {
            item->SetTopMM(c.value);
            got = item->TopMM();
        } else if (op == "width") {
            item->SetWidthMM(c.value);
            got = item->WidthMM();
        } else {
            item->SetHeightMM(c.value);
            got = item->HeightMM();
        }
        EXPECT_DOUBLE_EQ(got, c.result) << c.op << " " << c.value;
        EXPECT_EQ(changes, 1) << c.op;
    }
}

TEST_F(ItemOnSide, WidthOfTheSideGoesToLeftZeroWithoutEvent)
{
    // The item now takes up the side's whole 407 px, so 0 is the only left that fits.
    // SetLeftMM(30.0) puts it there without an event, unlike the ordinary clamp, which counts one.
    item->SetPixelWidth(side.GetPixelWidth());
    item->SetPixelLeft(20);
    changes = 0;
    item->SetLeftMM(30.0);
    EXPECT_EQ(item->GetPixelLeft(), 0);
    EXPECT_DOUBLE_EQ(item->LeftMM(), 0.0);
    EXPECT_EQ(changes, 0);
}

TEST_F(ItemOnSide, ReadOnlyItemsTakeAnyPosition)
{
    // The flag set on the side reaches the item already on it, and the item's millimetre setters
    // then skip the clamping.
    side.SetReadOnly(true);
    EXPECT_TRUE(item->ReadOnly);
    item->SetLeftMM(200.0);
    item->SetTopMM(-20.0);
    item->SetWidthMM(500.0);
    EXPECT_DOUBLE_EQ(item->LeftMM(), 200.0);
    EXPECT_DOUBLE_EQ(item->TopMM(), -20.0);
    EXPECT_DOUBLE_EQ(item->WidthMM(), 500.0);
}

TEST_F(ItemOnSide, NudgesStayInsideTheSide)
{
    // Side: 407 x 249 px; item 45 x 23 px at (0, 0).
    const int w = item->GetPixelWidth();
    const int h = item->GetPixelHeight();
    ASSERT_EQ(w, 45);
    ASSERT_EQ(h, 23);
    const struct {
        const char* op;
        int delta;
        int left, top, width, height;
    } steps[] = {
        {"left", 10, 10, 0, 45, 23},     {"left", -30, 0, 0, 45, 23},       {"left", 1000, 362, 0, 45, 23},
        {"top", 300, 362, 226, 45, 23},  {"width", 20, 362, 226, 45, 23},   {"left", -62, 300, 226, 45, 23},
        {"width", 20, 300, 226, 65, 23}, {"width", -100, 300, 226, 65, 23}, {"width", -64, 300, 226, 1, 23},
        {"height", 5, 300, 226, 1, 23},  {"top", -100, 300, 126, 1, 23},    {"height", 50, 300, 126, 1, 73},
    };
    // The steps build on each other. Moves are clamped: left ends at 407 - 45 = 362, top at 249 -
    // 23 = 226. Sizes that do not fit are refused whole: at left 362 a width of 65 would reach
    // 427, so 45 stays, but after the move to 300 it is accepted. A width of 65 - 100 is refused
    // too, while 65 - 64 = 1 passes. Refused nudges still fire one event.
    for (const auto& s : steps) {
        const std::string op = s.op;
        changes = 0;
        if (op == "left")
            item->NudgeLeft(s.delta);
        else if (op == "top")
            item->NudgeTop(s.delta);
        else if (op == "width")
            item->NudgeWidth(s.delta);
        else
            item->NudgeHeight(s.delta);
        EXPECT_EQ(item->GetPixelLeft(), s.left) << s.op << s.delta;
        EXPECT_EQ(item->GetPixelTop(), s.top) << s.op << s.delta;
        EXPECT_EQ(item->GetPixelWidth(), s.width) << s.op << s.delta;
        EXPECT_EQ(item->GetPixelHeight(), s.height) << s.op << s.delta;
        EXPECT_EQ(changes, 1);
    }
}

TEST_F(ItemOnSide, HitTestFindsHandlesInsideAndOutside)
{
    item->SetPixelLeft(50);
    item->SetPixelTop(40);
    item->SetPixelWidth(100);
    item->SetPixelHeight(60);
    QImage canvas(300, 200, QImage::Format_RGB32);
    QPainter p(&canvas);
    item->Draw(p);  // unselected: the frame is computed, no handles drawn
    EXPECT_EQ(item->HandleFrame(), (TRect{52, 42, 148, 98}));
    // Handles are numbered column by column: 1 to 3 down the left, 4 and 5 at the middle of top
    // and bottom, 6 to 8 down the right; 0 is inside and -1 outside. A handle reaches 2 px to
    // either side of its point on the frame, so the one at (52, 42) takes in (50, 40) and (54,
    // 44). The far edges x = 150 and y = 100 still count as hits.
    const struct {
        int x, y, hit;
    } cases[] = {
        {50, 40, 1},   {49, 40, -1}, {52, 70, 2},  {54, 98, 3},  {100, 42, 4},  {100, 100, 5},
        {148, 42, 6},  {150, 70, 7}, {146, 96, 8}, {100, 70, 0}, {151, 70, -1}, {150, 101, -1},
        {150, 100, 8}, {55, 50, 0},  {56, 50, 0},  {54, 44, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(item->HitTest(c.x, c.y), c.hit) << c.x << "," << c.y;
}

}  // namespace
