/*
 * Drives the editing of a card side through the mouse and key calls a widget would make, and
 * checks selection, item boxes, reported events, cursor and hints. The fixture puts two bars and a
 * picture at fixed pixel boxes, and the coordinates in the tests refer to those boxes.
 * ImmediateView repaints whenever the side asks for it, so painting happens in the middle of an
 * operation too. Drag sends the hover move, press, moves and release in the order the side
 * expects. Handlers on the card and the items count what is reported.
 */
#include "card/cardside.h"
#include "card/cardsideview.h"
#include "card/cardtext.h"
#include "card/carimage.h"
#include "card/carline.h"
#include "card/ecard.h"
#include "tests/card/picturefixtures.h"

#include <gtest/gtest.h>

namespace {

// A view that repaints at once, as a widget would before the next event, and records
// what the side asks of it.
class ImmediateView : public ICardSideView {
public:
    // Holds a reference to the fixture's pointer, not a copy, because the side is created later in
    // SetUp. Until then the pointer is null, which InvalidateView checks.
    explicit ImmediateView(TCardSide*& side) : side_(side) {}
    void InvalidateView() override
    {
        // Painting may itself ask for a repaint. The flag stops that from recursing without end.
        if (side_ && !painting_) {
            painting_ = true;
            side_->Paint();
            painting_ = false;
        }
    }
    bool CanFocusView() const override { return true; }
    void FocusView() override {}
    void SetViewCursor(TCardCursor c) override { cursor = c; }
    void ShowViewHint(const QString& text) override { hint = text; }
    TCardCursor cursor = TCardCursor::Default;
    QString hint;

private:
    TCardSide*& side_;
    bool painting_ = false;
};

// One editable side with two bars and a picture at known pixel boxes.
class SideEditing : public ::testing::Test {
protected:
    // The bars cover x 20 to 120, at y 20 to 40 and 60 to 80, and the picture covers 200 to 280 by
    // 100 to 140. The loaded image of 20 x 10 has the same 2:1 shape as its box, so loading it
    // does not call for another box.
    void SetUp() override
    {
        card.OnBlankMouseDown = [this](QObject*, int, int, int, int) { ++blankPresses; };
        card.OnSideMouseUp = [this](QObject*, int, int, int, int) { ++releases; };
        side = card.AddSide(std::make_unique<TCardSide>());
        side->SideNo = 1;
        side->SetView(&view);
        a = Place<TCarLine>(20, 20, 100, 20);
        b = Place<TCarLine>(20, 60, 100, 20);
        picture = Place<TCarImage>(200, 100, 80, 40);
        picture->Kind = kKindPicture;
        picture->LoadPicture(fixtures::Encode(fixtures::Filled(20, 10, Qt::red), "PNG"), false);
        side->Paint();
    }
    // The side takes ownership and the raw pointer is for the test's use. OnMoved is connected
    // last, so the placing itself is not counted in moved.
    template <class Item>
    Item* Place(int x, int y, int w, int h)
    {
        Item* item = side->AddItem(std::make_unique<Item>());
        item->SetPixelLeft(x);
        item->SetPixelTop(y);
        item->SetPixelWidth(w);
        item->SetPixelHeight(h);
        item->OnMoved = [this](QObject*) { ++moved; };
        return item;
    }
    // A press, moves with the left button down, and the release.
    void Drag(int x, int y, std::initializer_list<QPoint> path, int shift = 0)
    {
        // The hover move comes before the press because the side keeps what lies under the
        // pointer, such as HoverHandle, from moves without a button.
        side->MouseMove(shift, x, y, false);
        side->MouseDown(kMouseLeft, shift, x, y);
        QPoint last(x, y);
        for (const QPoint& p : path) {
            side->MouseMove(shift, p.x(), p.y(), true);
            last = p;
        }
        side->MouseUp(kMouseLeft, shift, last.x(), last.y());
    }
    void Press(int x, int y, int shift = 0) { Drag(x, y, {}, shift); }
    std::vector<TCardItem*> Selected() const { return card.SelectedItems; }

    TECard card;
    TCardSide* side = nullptr;
    // The view binds a reference to side, so it is declared after it.
    ImmediateView view{side};
    TCarLine* a = nullptr;
    TCarLine* b = nullptr;
    TCarImage* picture = nullptr;
    int blankPresses = 0;
    int releases = 0;
    int moved = 0;
};

TEST_F(SideEditing, PressSelectsBlankClearsCtrlToggles)
{
    Press(50, 30);
    EXPECT_EQ(Selected(), std::vector<TCardItem*>{a});
    // The order of the list is the order of selection, which the comparisons in these tests rely
    // on.
    Press(50, 70, kCtrl);
    EXPECT_EQ(Selected(), (std::vector<TCardItem*>{a, b}));
    Press(50, 30);
    EXPECT_EQ(Selected(), (std::vector<TCardItem*>{a, b})) << "a press on a group member keeps the group";
    Press(50, 30, kCtrl);
    EXPECT_EQ(Selected(), std::vector<TCardItem*>{b});
    EXPECT_FALSE(a->Selected);

    Press(350, 10, kCtrl);
    EXPECT_EQ(Selected(), std::vector<TCardItem*>{b}) << "Ctrl on an empty spot changes nothing";
    EXPECT_EQ(blankPresses, 0);
    Press(350, 10);
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(blankPresses, 1);
    // Releases are reported for all six presses, also for the Ctrl press on the empty spot that
    // gave no blank press.
    EXPECT_EQ(releases, 6);
}

TEST_F(SideEditing, RubberBandSelectsOnlyWhollyInsideItems)
{
    // The band ends at 130 x 90 and so encloses both bars, whose right edge is at 120. The last
    // band of this test stops at 110 and cuts through them.
    Drag(10, 10, {{60, 60}, {130, 90}});
    EXPECT_EQ(Selected(), (std::vector<TCardItem*>{a, b}));
    EXPECT_EQ(side->DownItem, nullptr);
    Drag(300, 150, {{200, 90}, {150, 15}});  // dragged up and left; the picture only
    EXPECT_EQ(Selected(), std::vector<TCardItem*>{picture}) << "the press on the empty spot cleared the bars";
    Press(350, 10);
    Drag(10, 10, {{60, 60}, {110, 90}});
    EXPECT_TRUE(Selected().empty()) << "both bars stick out of the band";
}

TEST_F(SideEditing, BodyDragMovesInStepsOfFourAndReportsEachMove)
{
    Press(50, 30);
    moved = 0;
    side->MouseMove(0, 50, 30, false);
    side->MouseDown(kMouseLeft, 0, 50, 30);
    // Three pixels are below the step and nothing moves. At five the item moves the full distance,
    // 20 to 25, so the skipped pixels are caught up and not lost.
    side->MouseMove(0, 53, 30, true);
    EXPECT_EQ(a->GetPixelLeft(), 20);
    EXPECT_EQ(moved, 0);
    side->MouseMove(0, 55, 30, true);
    EXPECT_EQ(a->GetPixelLeft(), 25);
    EXPECT_EQ(a->GetPixelTop(), 20);
    EXPECT_EQ(moved, 1);
    side->MouseMove(0, 55, 40, true);
    EXPECT_EQ(a->GetPixelTop(), 30);
    EXPECT_EQ(moved, 2);
    side->MouseUp(kMouseLeft, 0, 55, 40);
    EXPECT_EQ(b->GetPixelLeft(), 20) << "unselected items stay";
}

TEST_F(SideEditing, GroupDragMovesEverySelectedItemOnce)
{
    Press(50, 30);
    Press(50, 70, kCtrl);
    moved = 0;
    // The press lands on a bar that is already selected, which keeps the group, and the single
    // step of 10 pixels takes both bars from 20 to 30.
    Drag(50, 70, {{60, 70}});
    EXPECT_EQ(a->GetPixelLeft(), 30);
    EXPECT_EQ(b->GetPixelLeft(), 30);
    EXPECT_EQ(moved, 2) << "one report per item per move";
}

TEST_F(SideEditing, CornerHandleResizesAndRefitsThePicture)
{
    Press(240, 120);
    ASSERT_EQ(Selected(), std::vector<TCardItem*>{picture});
    // The frame is read after the press, when the picture is selected, and its corner serves as
    // the point to grab.
    const TRect frame = picture->HandleFrame();
    side->MouseMove(0, frame.Right, frame.Bottom, false);
    EXPECT_EQ(side->HoverHandle, 8);
    EXPECT_EQ(view.cursor, TCardCursor::SizeNWSE);
    Drag(frame.Right, frame.Bottom, {{frame.Right + 10, frame.Bottom + 10}});
    EXPECT_EQ(picture->ReferenceWidth, 80);
    EXPECT_EQ(picture->ReferenceHeight, 40);
    EXPECT_EQ(picture->GetPixelHeight(), 50);
    // The drag alone would give 90 x 50. The new height is kept and the width recomputed from the
    // reference: 50 * 80 / 40 = 100.
    EXPECT_EQ(picture->GetPixelWidth(), 100) << "back to the 2:1 of the reference";
    EXPECT_EQ(picture->GetPixelLeft(), 200);
}

TEST_F(SideEditing, EdgeHandlesFollowEveryPixelOnTheRightAndFourOnTheLeft)
{
    Press(50, 30);
    side->Paint();
    const TRect frame = a->HandleFrame();
    // The middle of the edge keeps the pointer away from the corner handles.
    const int midY = (frame.Top + frame.Bottom) / 2;
    side->MouseMove(0, frame.Right, midY, false);
    ASSERT_EQ(side->HoverHandle, 7);
    // Moves of one and three pixels both count on this edge, so the width ends at 100 + 3 = 103.
    Drag(frame.Right, midY, {{frame.Right + 1, midY}, {frame.Right + 3, midY}});
    EXPECT_EQ(a->GetPixelWidth(), 103);
    side->Paint();
    const TRect moved2 = a->HandleFrame();
    side->MouseMove(0, moved2.Left, midY, false);
    ASSERT_EQ(side->HoverHandle, 2);
    // The move of two pixels is below the step of four and the one of six is taken whole: left 20
    // - 6 = 14 and width 103 + 6 = 109. The right edge stays at 123.
    Drag(moved2.Left, midY, {{moved2.Left - 2, midY}, {moved2.Left - 6, midY}});
    EXPECT_EQ(a->GetPixelLeft(), 14);
    EXPECT_EQ(a->GetPixelWidth(), 109);
}

TEST_F(SideEditing, ShiftPressOnAPictureMarksARectangle)
{
    Drag(210, 110, {{230, 130}}, kShift);
    EXPECT_EQ(side->ShiftRect(), (TRect{210, 110, 230, 130}));
    EXPECT_EQ(picture->GetPixelLeft(), 200) << "a mark does not move the picture";
}

TEST_F(SideEditing, KeysNudgeResizeDeleteAndSelect)
{
    Press(50, 30);
    moved = 0;
    // The rows build on each other: each starts from the box the previous one left. Arrows alone
    // move by one pixel, and with Shift they resize by one, whether or not Ctrl is held too.
    const struct {
        int key, shift, left, top, width, height;
    } steps[] = {
        {kKeyRight, 0, 21, 20, 100, 20},      {kKeyDown, 0, 21, 21, 100, 20},
        {kKeyLeft, 0, 20, 21, 100, 20},       {kKeyUp, 0, 20, 20, 100, 20},
        {kKeyRight, kShift, 20, 20, 101, 20}, {kKeyRight, kShift | kCtrl, 20, 20, 102, 20},
        {kKeyDown, kShift, 20, 20, 102, 21},  {kKeyUp, kShift, 20, 20, 102, 20},
        {kKeyRight, kCtrl, 20, 20, 102, 20},  // Ctrl alone does not nudge
    };
    for (const auto& s : steps) {
        side->KeyDown(s.key, s.shift);
        side->KeyUp(s.key, s.shift);
        EXPECT_EQ(a->BoundsRect(), (TRect{s.left, s.top, s.left + s.width, s.top + s.height}))
            << s.key << " " << s.shift;
    }
    // Nine steps give eight reports: resizes count as moves, and the last step changes nothing.
    EXPECT_EQ(moved, 8);
    EXPECT_EQ(b->GetPixelLeft(), 20);

    side->KeyDown(kKeyA, kCtrl);
    // Select-all lists the items in the order they were added to the side.
    EXPECT_EQ(Selected(), (std::vector<TCardItem*>{a, b, picture}));
    side->KeyDown(kKeyEscape, 0);
    EXPECT_TRUE(Selected().empty());
    Press(50, 70);
    side->KeyDown(kKeyDelete, 0);
    EXPECT_EQ(side->Items(), (std::vector<TCardItem*>{a, picture}));
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(side->DownItem, nullptr) << "the deleted item is not left behind";
}

TEST_F(SideEditing, NudgesStopAtTheSideEdge)
{
    Press(50, 30);
    // The bar starts at 20, so the last ten of the thirty presses have no room left and must not
    // push it below 0.
    for (int i = 0; i < 30; ++i)
        side->KeyDown(kKeyLeft, 0);
    EXPECT_EQ(a->GetPixelLeft(), 0);
}

TEST_F(SideEditing, ReadOnlySideOnlySelects)
{
    card.SetReadOnly(true);
    Press(50, 30);
    EXPECT_EQ(Selected(), std::vector<TCardItem*>{a});
    // The drag of 30 x 20 pixels is well past the step, so the unchanged box shows that read-only
    // mode stopped it and not the threshold.
    Drag(50, 30, {{80, 50}});
    side->KeyDown(kKeyDelete, 0);
    side->KeyDown(kKeyRight, 0);
    EXPECT_EQ(a->BoundsRect(), (TRect{20, 20, 120, 40}));
    EXPECT_EQ(side->Items().size(), 3u);
}

TEST_F(SideEditing, ReadOnlyPointerIsAHandOverTextFields)
{
    TCardText* name = Place<TCardText>(150, 10, 60, 20);
    side->Paint();
    card.SetReadOnly(true);
    // The point is derived from the item's own position after painting, five pixels inside its
    // corner.
    const QPoint inside(name->Left() + 5, name->Top() + 5);
    side->MouseMove(0, inside.x(), inside.y(), false);
    EXPECT_EQ(view.cursor, TCardCursor::Hand);
    side->MouseMove(0, 50, 30, false);
    EXPECT_EQ(view.cursor, TCardCursor::Default);
}

TEST_F(SideEditing, HoverOverAHiddenFieldShowsItsKindAndText)
{
    TCardText* name = Place<TCardText>(150, 10, 60, 20);
    // The test sets no kind: the hint shows the name of the kind the new field already has, then a
    // colon and its text.
    name->ChangeText("Jane");
    name->Hidden = 1;
    side->MouseMove(0, 160, 15, false);
    EXPECT_EQ(view.hint, QStringLiteral("姓名:Jane"));
    EXPECT_TRUE(side->HoverShown);
    // Two pixels from the last position is too near for a new look-up. The next move goes to an
    // empty spot and clears the hint.
    side->MouseMove(0, 162, 17, false);
    EXPECT_EQ(view.hint, QStringLiteral("姓名:Jane")) << "not recomputed within 4 pixels";
    side->MouseMove(0, 50, 150, false);
    EXPECT_EQ(view.hint, QString());
    EXPECT_FALSE(side->HoverShown);
}

TEST_F(SideEditing, ClickAndDoubleClickEvents)
{
    std::vector<std::pair<QObject*, int>> clicks, doubles;
    // The flag is 1 when the sender is an item and 0 when the side itself reports a click on an
    // empty spot.
    side->OnItemClick = [&](QObject* s, int f) { clicks.push_back({s, f}); };
    side->OnItemDblClick = [&](QObject* s, int f) { doubles.push_back({s, f}); };
    Press(50, 30);
    // Press sends no click of its own, so Click and DblClick are called by hand after it, as a
    // widget would do.
    side->Click();
    Press(50, 70, kCtrl);
    side->Click();     // two selected: nothing
    side->DblClick();  // the item under the pointer becomes the selection
    Press(350, 10);
    side->Click();
    side->DblClick();
    using Ev = std::vector<std::pair<QObject*, int>>;
    // The click made with two items selected leaves no entry, while the double click in the same
    // state reports b, the item under the pointer.
    EXPECT_EQ(clicks, (Ev{{a, 1}, {side, 0}}));
    EXPECT_EQ(doubles, (Ev{{b, 1}, {side, 0}}));
}

}  // namespace
