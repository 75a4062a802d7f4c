/*
 * Checks the arithmetic of cutting a square out of a photo by dragging a frame. DisplaySize fits
 * the picture into 400 by 400, InitialFrame centres a square on it, HitTest names the grip under a
 * point, DragStep moves or resizes by that grip, and SourceRect maps the frame back to picture
 * pixels. HitTest reads the rectangle stored by the last Layout, so FrameAt ends with that call.
 */
#include "shell/setphoto/photogeometry.h"
#include "shell/setphoto/selecteditem.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

using namespace photogeometry;

// The random drag test picks grips by index from this array, and its failure messages print that
// index as the spot, not the enum's value. A new grip is dragged there only once it is added here.
constexpr FrameSpot kAllSpots[] = {
    FrameSpot::Outside, FrameSpot::Inside, FrameSpot::TopLeft,  FrameSpot::Left,  FrameSpot::BottomLeft,
    FrameSpot::Top,     FrameSpot::Bottom, FrameSpot::TopRight, FrameSpot::Right, FrameSpot::BottomRight,
};

TSelectedItem FrameAt(int left, int top, int side, QSize canvas)
{
    TSelectedItem f;
    f.Left = left;
    f.Top = top;
    f.Width = side;
    f.Height = side;
    f.SetLimit(canvas);
    f.Layout();
    return f;
}

TEST(SetPhotoGeometry, PicturesFitTheCanvasWithTheirProportions)
{
    struct Case {
        int w, h;
        QSize display;
    };
    // Small pictures are enlarged too, and the scaled side is cut to a whole pixel: 60 by 40 gives
    // 40 * 400 / 60 = 266.67, so 266. A zero side yields Qt's invalid default size.
    const Case cases[] = {
        {300, 600, {200, 400}},
        {600, 300, {400, 200}},
        {500, 500, {400, 400}},
        {60, 40, {400, 266}},
        {4000, 3000, {400, 300}},
        {1000, 3, {400, 1}},
        {3, 1000, {1, 400}},
        {0, 10, {}},
        {10, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        EXPECT_EQ(DisplaySize(c.w, c.h), c.display);
    }
}

TEST(SetPhotoGeometry, InitialFrameIsCentredAndStaysInsideSmallPictures)
{
    struct Case {
        QSize display;
        QRect frame;
    };
    // The side is 110, or the display's shorter side if that is less, and the remaining room is
    // halved: (400 - 110) / 2 = 145, (266 - 110) / 2 = 78.
    const Case cases[] = {
        {{400, 400}, {145, 145, 110, 110}}, {{200, 400}, {45, 145, 110, 110}}, {{400, 266}, {145, 78, 110, 110}},
        {{400, 40}, {180, 0, 40, 40}},  // narrower than the frame: the frame is the picture's height
        {{100, 400}, {0, 150, 100, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.display.width() << "x" << c.display.height());
        EXPECT_EQ(InitialFrame(c.display), c.frame);
    }
}

TEST(SetPhotoGeometry, SourceRectScalesByTheWidthRatio)
{
    // Right and bottom lie just past the frame: 145 + 110 = 255. The ratio 800 / 400 doubles each
    // value; further down, 300 / 200 turns 45 into 67.5, which is cut to 67.
    EXPECT_EQ(SourceRect(800, 400, 145, 145, 255, 255), QRect(290, 290, 220, 220));
    EXPECT_EQ(SourceRect(4000, 400, 145, 95, 255, 205), QRect(1450, 950, 1100, 1100));
    // The height of a tall picture is scaled by the same width ratio.
    EXPECT_EQ(SourceRect(300, 200, 45, 145, 155, 255), QRect(67, 217, 165, 165));
    EXPECT_TRUE(SourceRect(300, 0, 0, 0, 10, 10).isEmpty());
}

TEST(SetPhotoGeometry, HitTestFindsHandlesInOrderThenInsideThenOutside)
{
    TSelectedItem f = FrameAt(100, 100, 110, {400, 400});
    // Frame rectangle 100..209; the middles are at 154.
    using enum FrameSpot;
    struct Case {
        QPoint at;
        FrameSpot hit;
    };
    // A handle reaches two pixels to each side of its point, so 98 and 102 hit the corner at 100
    // while 97 and 103 miss it. Away from the handles, 210 still counts as inside although the
    // frame's last column is 209.
    const Case cases[] = {
        {{100, 100}, TopLeft},     {{98, 98}, TopLeft},       {{102, 102}, TopLeft},  {{97, 100}, Outside},
        {{103, 103}, Inside},      {{100, 154}, Left},        {{98, 156}, Left},      {{100, 209}, BottomLeft},
        {{154, 100}, Top},         {{154, 211}, Bottom},      {{209, 100}, TopRight}, {{209, 154}, Right},
        {{209, 209}, BottomRight}, {{211, 211}, BottomRight}, {{212, 212}, Outside},  {{210, 180}, Inside},
        {{150, 150}, Inside},      {{300, 300}, Outside},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x() << "," << c.at.y());
        EXPECT_EQ(f.HitTest(c.at.x(), c.at.y()), c.hit);
        EXPECT_EQ(f.LastHit(), c.hit);
    }
}

TEST(SetPhotoGeometry, HitTestUsesTheRectangleOfTheLastDrawing)
{
    TSelectedItem f = FrameAt(100, 100, 110, {400, 400});
    f.MoveX(50);
    EXPECT_EQ(f.HitTest(100, 100), FrameSpot::TopLeft) << "not laid out again yet";
    f.Layout();
    EXPECT_EQ(f.HitTest(150, 100), FrameSpot::TopLeft);
}

TEST(SetPhotoGeometry, MovesAndResizesKeepTheFrameSquareInsideAndLargeEnough)
{
    QRandomGenerator random(20261213);
    // The 400 by 40 canvas cannot hold a side above 40, so the minimum there must lie below the 50
    // seen in the resize test.
    const QSize canvases[] = {{400, 400}, {400, 200}, {120, 400}, {400, 40}, {52, 400}};
    for (const QSize canvas : canvases) {
        SCOPED_TRACE(testing::Message() << canvas.width() << "x" << canvas.height());
        const QRect start = InitialFrame(canvas);
        TSelectedItem f = FrameAt(start.left(), start.top(), start.width(), canvas);
        for (int step = 0; step < 3000; ++step) {
            const int spot = random.bounded(int(std::size(kAllSpots)));
            // The upper bound is exclusive, so offsets run from -60 to 60. The frame carries over
            // between steps, hence the fatal checks: after one broken step the later ones would
            // mean nothing.
            const int dx = random.bounded(-60, 61);
            const int dy = random.bounded(-60, 61);
            DragStep(f, kAllSpots[spot], dx, dy);
            ASSERT_EQ(f.Width, f.Height) << "step " << step << " spot " << spot;
            ASSERT_GE(f.Width, f.MinimumSide()) << "step " << step;
            ASSERT_GE(f.Left, 0) << "step " << step;
            ASSERT_GE(f.Top, 0) << "step " << step;
            ASSERT_LE(f.Left + f.Width, canvas.width()) << "step " << step << " spot " << spot;
            ASSERT_LE(f.Top + f.Height, canvas.height()) << "step " << step << " spot " << spot;
        }
    }
}

TEST(SetPhotoGeometry, ResizeStopsAtTheCanvasAndAtTheMinimum)
{
    TSelectedItem f = FrameAt(250, 10, 110, {400, 400});
    f.ResizeWidth(100);
    EXPECT_EQ(f.Width, 150) << "right border";
    EXPECT_EQ(f.Height, 150);
    f.ResizeHeight(-500);
    EXPECT_EQ(f.Height, 150) << "a change that would leave nothing is not applied";
    // The width takes 150 - 120 = 30 as it is, while the height, the side asked for, is held at
    // 50.
    f.ResizeHeight(-120);
    EXPECT_EQ(f.Height, 50);
    EXPECT_EQ(f.Width, 30) << "the minimum holds for the side that was resized";
}

TEST(SetPhotoGeometry, LeftEdgeStoppedAtTheBorderWidensTheFrameToTheRight)
{
    TSelectedItem f = FrameAt(0, 100, 110, {400, 400});
    // Left cannot go below 0, yet the ten pixels still join the side, so the right edge moves out
    // and the axis is reported as moved.
    const TDragMoved moved = DragStep(f, FrameSpot::Left, -10, 0);
    EXPECT_TRUE(moved.x);
    EXPECT_EQ(f.Left, 0);
    EXPECT_EQ(f.Width, 120);
    EXPECT_EQ(f.Height, 120);
    EXPECT_EQ(f.Top, 100);
}

TEST(SetPhotoGeometry, LeftAndTopFollowInStepsRightAndBottomAtOnce)
{
    struct Case {
        const char* name;
        FrameSpot grip;
        int dx, dy;
        QRect after;  // left, top, side, side
        bool movedX, movedY;
    };
    // Applied axes add up in the one shared side: top-left by -4, -4 gives 110 + 4 + 4 = 118. Left
    // and top ignore an offset of 2 and take 4, while right and bottom follow a single pixel.
    const Case cases[] = {
        {"move under threshold", FrameSpot::Inside, 3, -3, {100, 100, 110, 110}, false, false},
        {"move at threshold", FrameSpot::Inside, 4, -4, {104, 96, 110, 110}, true, true},
        {"bottom-left: bottom at once, left waits", FrameSpot::BottomLeft, -2, 2, {100, 100, 112, 112}, false, true},
        {"top-right: right at once, top waits", FrameSpot::TopRight, 2, -2, {100, 100, 112, 112}, true, false},
        {"top-left by 4", FrameSpot::TopLeft, -4, -4, {96, 96, 118, 118}, true, true},
        {"bottom-right by 1 grows by 1 for each axis", FrameSpot::BottomRight, 1, 1, {100, 100, 112, 112}, true, true},
        {"top side by 5", FrameSpot::Top, 0, -5, {100, 95, 115, 115}, false, true},
        {"right side by -1", FrameSpot::Right, -1, 0, {100, 100, 109, 109}, true, false},
        {"outside", FrameSpot::Outside, 30, 30, {100, 100, 110, 110}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSelectedItem f = FrameAt(100, 100, 110, {400, 400});
        const TDragMoved moved = DragStep(f, c.grip, c.dx, c.dy);
        EXPECT_EQ(QRect(f.Left, f.Top, f.Width, f.Height), c.after);
        EXPECT_EQ(moved.x, c.movedX);
        EXPECT_EQ(moved.y, c.movedY);
    }
}

}  // namespace
