/*
 * Drives a card, its sides and their items without a window, and checks the selection, the events
 * and the painted pixels. A side owns its items, while the list of selected items belongs to the
 * card and is shared by its sides, so removing an item or a side has to tidy both places. Pixel
 * checks read the side's buffer, which shows the state at the last painting, so Paint or Draw
 * comes before them. Expected positions come from converting millimetres at the current dpi.
 */
#include "card/carditem.h"
#include "card/cardside.h"
#include "card/cardsideview.h"
#include "card/cardvalues.h"
#include "card/ecard.h"

#include <QBuffer>
#include <QPainter>

#include <gtest/gtest.h>

#include <ostream>

// GoogleTest finds this by the namespace of QColor, so it has to stay outside the unnamed
// namespace below; a failed comparison then shows the colour's name.
void PrintTo(const QColor& c, std::ostream* os)
{
    *os << c.name().toStdString();
}

namespace {

// A fixture kind that fills its box with one colour and can report no content.
class Swatch : public TCardItem {
public:
    Swatch(int kind, QColor color, bool content = true) : color_(color), content_(content) { Kind = kind; }
    void DrawContent(QPainter& canvas) override
    {
        // The fill ends before left + width and top + height, so the last coloured pixel is one
        // less than each sum. The layer checks rely on this.
        canvas.fillRect(GetPixelLeft(), GetPixelTop(), GetPixelWidth(), GetPixelHeight(), color_);
    }
    // This is the answer CountContent gets, so a fixture item can exist and still not be counted.
    bool HasContent() const override { return content_; }

private:
    QColor color_;
    bool content_;
};

class CountingView : public ICardSideView {
public:
    void InvalidateView() override { ++repaints; }
    bool CanFocusView() const override { return true; }
    void FocusView() override { ++focused; }
    int repaints = 0;
    int focused = 0;
};

// The side takes ownership; the returned pointer is good only while the item remains there.
Swatch* Add(TCardSide& side, int kind, QColor color, QRect px)
{
    Swatch* s = side.AddItem(std::make_unique<Swatch>(kind, color));
    s->SetPixelLeft(px.x());
    s->SetPixelTop(px.y());
    s->SetPixelWidth(px.width());
    s->SetPixelHeight(px.height());
    return s;
}

const QColor kBackground(0x20, 0x60, 0x20);

// The point must lie inside the buffer, and a change made after the last painting is not visible
// here.
QColor At(const TCardSide& side, int x, int y)
{
    return QColor(side.Buffer().pixel(x, y));
}

// A card with one side at 115 dpi, recording its events.
class SideOps : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The handlers are set before the side is added and note the sender with its flag, so
        // tests can check which object an event names.
        card.OnSelect = [this](QObject* sender, int flag) { selects.push_back({sender, flag}); };
        card.OnChange = [this](QObject* sender, int what) { changes.push_back({sender, what}); };
        side = card.AddSide(std::make_unique<TCardSide>());
        side->SetView(&view);
        // Whatever was recorded while the side was being set up is dropped, so a test's first
        // change is its own.
        changes.clear();
    }
    TECard card;
    TCardSide* side = nullptr;
    CountingView view;
    std::vector<std::pair<QObject*, int>> selects;
    std::vector<std::pair<QObject*, int>> changes;
};

TEST_F(SideOps, AddGivesTheItemTheSideAndFiresTheSideChange)
{
    // The flag is set before the item arrives, because the test expects a new item to take it over
    // from its side.
    side->SetReadOnly(true);
    auto* item = side->AddItem(std::make_unique<TCardItem>());
    EXPECT_EQ(item->Side(), side);
    EXPECT_TRUE(item->ReadOnly);
    EXPECT_TRUE(side->HoldsItem(item));
    ASSERT_EQ(changes.size(), 1u);
    // Adding names the side as the sender; moving the item later names the item itself.
    EXPECT_EQ(changes[0], (std::pair<QObject*, int>{side, kChangeFromSide}));
    changes.clear();
    item->SetLeftMM(3.0);  // the item got the side's change event
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], (std::pair<QObject*, int>{item, kChangeFromItem}));
}

TEST_F(SideOps, ItemAtPrefersTextsThenOthersThenBackgrounds)
{
    const QRect area(10, 10, 80, 40);
    // The background spans 200 by 100 pixels under the other boxes. Point (95, 80) is right of the
    // texts, which end before x = 90, and below the logo, which ends before y = 60, so only the
    // background is left.
    auto* background = Add(*side, 203, Qt::gray, QRect(0, 0, 200, 100));
    auto* textA = Add(*side, 101, Qt::red, area);
    auto* textB = Add(*side, 102, Qt::green, area);
    auto* logo = Add(*side, 202, Qt::blue, QRect(100, 10, 50, 50));
    auto* unpainted = Add(*side, 200, Qt::yellow, QRect(150, 60, 20, 20));
    const struct {
        int x, y;
        TCardItem* item;
    } cases[] = {
        {20, 20, textB},       // both texts: the later one wins the walk from the end
        {120, 20, logo},       // above the background
        {95, 80, background},  // only the background
        {160, 70, unpainted},  // kind 200 counts as a text for hit tests
        {300, 200, nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(side->ItemAt(c.x, c.y), c.item) << c.x << "," << c.y;
    (void)textA;
}

TEST_F(SideOps, SelectionListsTheItemAsOftenAsItIsSelected)
{
    auto* a = side->AddItem(std::make_unique<TCardItem>());
    auto* b = side->AddItem(std::make_unique<TCardItem>());
    // Adding items may already have asked for repaints; from here on, three selections must give
    // exactly three.
    view.repaints = 0;
    side->SelectItem(a);
    side->SelectItem(b);
    side->SelectItem(a);
    EXPECT_EQ(card.SelectedItems, (std::vector<TCardItem*>{a, b, a}));
    // The current item follows the latest selection, even when that item was already in the list.
    EXPECT_EQ(side->CurrentItem, a);
    EXPECT_EQ(view.repaints, 3);
    ASSERT_EQ(selects.size(), 3u);
    EXPECT_EQ(selects[1], (std::pair<QObject*, int>{b, 1}));

    side->UnselectItem(a);  // the newest entry only
    EXPECT_EQ(card.SelectedItems, (std::vector<TCardItem*>{a, b}));
    // The flag is cleared although an older entry for the same item stays in the list, so Selected
    // and membership of the list can differ.
    EXPECT_FALSE(a->Selected);

    side->SelectItem(nullptr);
    // Selecting null is allowed: the event then carries the side and 0 instead of an item and 1.
    EXPECT_EQ(selects.back(), (std::pair<QObject*, int>{side, 0}));
    // With true this side's own items are deselected too; the next test passes false to keep them.
    side->DeselectItems(true);
    EXPECT_TRUE(card.SelectedItems.empty());
    EXPECT_FALSE(b->Selected);
}

TEST_F(SideOps, DeselectingOtherSidesKeepsThisSidesItems)
{
    TCardSide* back = card.AddSide(std::make_unique<TCardSide>());
    auto* front1 = side->AddItem(std::make_unique<TCardItem>());
    auto* back1 = back->AddItem(std::make_unique<TCardItem>());
    auto* front2 = side->AddItem(std::make_unique<TCardItem>());
    // The back item is selected between the two front items, so removing it must close the gap and
    // keep the order of the others.
    side->SelectItem(front1);
    back->SelectItem(back1);
    side->SelectItem(front2);
    side->DeselectItems(false);
    EXPECT_EQ(card.SelectedItems, (std::vector<TCardItem*>{front1, front2}));
    EXPECT_FALSE(back1->Selected);
    EXPECT_TRUE(front1->Selected);
}

TEST_F(SideOps, DeleteLeavesNoPointerBehind)
{
    auto* label = side->AddItem(std::make_unique<TCardItem>());
    auto* value = side->AddItem(std::make_unique<TCardItem>());
    auto* other = side->AddItem(std::make_unique<TCardItem>());
    // The two items point at each other, so deleting one must clear the pointer held by the
    // survivor.
    label->ValueItem = value;
    value->LabelItem = label;
    side->SelectItem(value);
    side->SelectItem(other);
    // The value is now in the list twice with another item between. Deleting has to remove both
    // entries, unlike UnselectItem, which takes one.
    side->SelectItem(value);
    // Both records are emptied so that the comparisons below see nothing but the events of the
    // deletion.
    changes.clear();
    selects.clear();

    side->DeleteItem(value);
    EXPECT_EQ(side->Items(), (std::vector<TCardItem*>{label, other}));
    EXPECT_EQ(card.SelectedItems, (std::vector<TCardItem*>{other}));
    EXPECT_EQ(label->ValueItem, nullptr);
    EXPECT_EQ(side->CurrentItem, nullptr);
    // Two entries left the selection, yet a single event is expected, naming the side with 0
    // because no item is current any more.
    EXPECT_EQ(selects, (std::vector<std::pair<QObject*, int>>{{side, 0}}));
    EXPECT_EQ(changes, (std::vector<std::pair<QObject*, int>>{{side, kChangeFromSide}}));

    // An item of another side is only dropped from the selection, never destroyed here.
    TCardSide* back = card.AddSide(std::make_unique<TCardSide>());
    auto* foreign = back->AddItem(std::make_unique<TCardItem>());
    back->SelectItem(foreign);
    side->DeleteItem(foreign);
    EXPECT_TRUE(back->HoldsItem(foreign));
    EXPECT_EQ(card.SelectedItems, (std::vector<TCardItem*>{other}));

    // Destroying a side takes its selected items out of the selection.
    back->SelectItem(foreign);
    // The test deletes the side directly, so the side itself has to leave the card's list. It was
    // the active one, being added last, and the card then has no active side rather than falling
    // back to the first.
    delete back;
    EXPECT_EQ(card.SelectedItems, (std::vector<TCardItem*>{other}));
    EXPECT_EQ(card.GetSideCount(), 1);
    EXPECT_EQ(card.ActiveSide(), nullptr);
}

// Records the order in which items die.
class Mortal : public TCardItem {
public:
    // The item keeps a reference to the list and writes to it while dying, so the list must
    // outlive the item.
    Mortal(std::vector<int>& deaths, int number) : deaths_(deaths), number_(number) {}
    ~Mortal() override { deaths_.push_back(number_); }

private:
    std::vector<int>& deaths_;
    int number_;
};

TEST_F(SideOps, DestroyingASideUnhooksAllItsItemsAndLeavesTheOtherSidesAlone)
{
    // This list is local while the card belongs to the fixture and lives longer. The items that
    // refer to it must therefore die with their side inside this test.
    std::vector<int> deaths;
    TCardSide* back = card.AddSide(std::make_unique<TCardSide>());
    auto* front1 = side->AddItem(std::make_unique<TCardItem>());
    auto* label = back->AddItem(std::make_unique<Mortal>(deaths, 1));
    auto* front2 = side->AddItem(std::make_unique<TCardItem>());
    auto* back2 = back->AddItem(std::make_unique<Mortal>(deaths, 2));
    auto* value = side->AddItem(std::make_unique<TCardItem>());
    back->AddItem(std::make_unique<Mortal>(deaths, 3));
    // The link crosses from one side to the other, so destroying the back has to reach an item it
    // does not own.
    label->ValueItem = value;
    value->LabelItem = label;
    // The selection becomes front1, back2, front2, label, back2, value. Taking out the back's
    // three entries, one of them a repeat, must leave front1, front2, value.
    side->SelectItem(front1);
    back->SelectItem(back2);
    side->SelectItem(front2);
    back->SelectItem(label);
    back->SelectItem(back2);
    side->SelectItem(value);

    delete back;
    EXPECT_EQ(deaths, (std::vector<int>{3, 2, 1})) << "last item first, as one by one";
    EXPECT_EQ(card.SelectedItems, (std::vector<TCardItem*>{front1, front2, value}));
    EXPECT_EQ(value->LabelItem, nullptr) << "the partner on the other side forgets its label";
    EXPECT_EQ(side->Items(), (std::vector<TCardItem*>{front1, front2, value}));
    // The front's current item is its own and must survive the other side's destruction.
    EXPECT_EQ(side->CurrentItem, value);
    EXPECT_EQ(card.GetSideCount(), 1);
}

TEST_F(SideOps, CountContentCountsKindsWithContent)
{
    side->AddItem(std::make_unique<Swatch>(101, Qt::red, true));
    side->AddItem(std::make_unique<Swatch>(101, Qt::red, true));
    side->AddItem(std::make_unique<Swatch>(133, Qt::red, false));
    side->AddItem(std::make_unique<Swatch>(205, Qt::red, true));
    side->AddItem(std::make_unique<Swatch>(300, Qt::red, true));
    EXPECT_EQ(side->CountOfKind(101), 0);  // not counted yet
    // Counts are taken at this call and read afterwards; before it, even a kind that is present
    // reads 0.
    side->CountContent();
    const struct {
        int kind, count;
    } cases[] = {{101, 2}, {133, 0}, {205, 1}, {300, 0}, {99, 0}, {299, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(side->CountOfKind(c.kind), c.count) << c.kind;
}

TEST(CardSideRects, NormalizeAndInside)
{
    // The corners are given in the wrong order on both axes: 50 and 10 swap, and so do 40 and 5.
    TRect r{50, 40, 10, 5};
    TCardSide::NormalizeRect(r);
    EXPECT_EQ(r, (TRect{10, 5, 50, 40}));
    const struct {
        int l, t, w, h;
        bool inside;
    } cases[] = {{10, 5, 40, 35, true}, {10, 5, 41, 35, false}, {9, 5, 1, 1, false}, {20, 20, 0, 0, true}};
    // Touching the edge is still inside: 10 + 40 reaches the right edge at 50, while a width of 41
    // reaches 51 and fails. An empty box within the bounds passes.
    for (const auto& c : cases)
        EXPECT_EQ(TCardSide::RectInside(r, c.l, c.t, c.w, c.h), c.inside);
}

// Painting at 96 and 300 dpi: the border, shadow, background, item layers and handles sit at
// the pixels the millimetre geometry gives.
class SidePainting : public ::testing::TestWithParam<int> {};

TEST_P(SidePainting, PaintsTheFixedPixels)
{
    const int dpi = GetParam();
    TECard card;
    // The resolution is set on the card before the side exists, so the new side has to start with
    // it.
    card.SetDpi(dpi);
    TCardSide* side = card.AddSide(std::make_unique<TCardSide>());
    side->BackColor = 0x00FFFF;  // yellow (blue in the high byte)
    side->ParentColor = 0x404040;

    const auto placeMM = [&](int kind, QColor color, double l, double t, double w, double h) {
        auto made = std::make_unique<Swatch>(kind, color);
        // The item gets the side's resolution before any millimetre value is set, so its pixel box
        // is worked out at the dpi under test.
        made->SetDpi(side->Dpi());
        Swatch* s = side->AddItem(std::move(made));
        s->SetWidthMM(w);
        s->SetHeightMM(h);
        s->SetLeftMM(l);
        s->SetTopMM(t);
        return s;
    };
    placeMM(203, kBackground, 0, 0, 90, 55);
    Swatch* text = placeMM(101, Qt::red, 10, 5, 20, 10);
    // This is added after the text but must end up beneath it, so the kind decides the layer and
    // not the order of adding. It is 40 mm wide against the text's 20, which leaves green showing
    // to the right.
    placeMM(201, Qt::green, 10, 5, 40, 2);  // a line under the text
    Swatch* logo = placeMM(202, Qt::blue, 60, 30, 20, 20);
    placeMM(200, Qt::magenta, 40, 40, 5, 5);  // kind 200 is never painted
    side->SelectItem(logo);
    side->Paint();

    // Sizes go to whole pixels, for example 90 mm at 300 dpi is 1062.99 and becomes 1063. The
    // expected points use the same conversion, so they hold at both resolutions.
    const int w = MmToPixels(90, dpi);
    const int h = MmToPixels(55, dpi);
    const int s = MmToPixels(1, dpi);
    ASSERT_EQ(side->GetPixelWidth(), w);
    ASSERT_GE(side->Buffer().width(), side->Width());

    // Border: blue on the active editable side, through (0, 0) and (W-1, H-1).
    const QColor blue(0, 0, 255);
    // The background item covers these points too, so the border has to be drawn after it.
    for (const QPoint p : {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1), QPoint(w / 2, 0)})
        EXPECT_EQ(At(*side, p.x(), p.y()), blue) << p.x() << "," << p.y();
    // Shadow: gray from (s, s) to (s + W, s + H), outside the card area; the host colour
    // in the corners it leaves free.
    const QColor gray(0x80, 0x80, 0x80), host(0x40, 0x40, 0x40);
    // The shadow is the card's rectangle moved by s on both axes, so column w is gray from row s
    // down, and the pixel just above still has the host's colour.
    EXPECT_EQ(At(*side, w, s), gray);
    EXPECT_EQ(At(*side, w + s - 1, h + s - 1), gray);
    EXPECT_EQ(At(*side, s, h), gray);
    EXPECT_EQ(At(*side, w, s - 1), host);
    EXPECT_EQ(At(*side, s - 1, h), host);
    EXPECT_EQ(At(*side, w + s - 1, s - 1), host);

    // Layers: the text over the line over the background; the background covers the card.
    const int tl = MmToPixels(10, dpi), tt = MmToPixels(5, dpi);
    const int tw = MmToPixels(20, dpi), th = MmToPixels(10, dpi);
    EXPECT_EQ(text->GetPixelLeft(), tl);
    EXPECT_EQ(At(*side, tl, tt), Qt::red);
    EXPECT_EQ(At(*side, tl + tw - 1, tt + th - 1), Qt::red);
    EXPECT_EQ(At(*side, tl + tw, tt), Qt::green);  // the line beyond the text
    EXPECT_EQ(At(*side, tl - 1, tt), kBackground);
    EXPECT_EQ(At(*side, tl, tt + th), kBackground);
    // This point lies inside the box of the kind 200 item, which runs from 40 to 45 mm both ways,
    // so magenta here would mean it was painted.
    EXPECT_EQ(At(*side, MmToPixels(41, dpi), MmToPixels(41, dpi)), kBackground);

    // Handles of the selected logo: 4x4 blue squares centred on the handle frame points.
    const int ll = MmToPixels(60, dpi), lt = MmToPixels(30, dpi), lw = MmToPixels(20, dpi), lh = lw;
    // The frame lies 2 pixels inside the box. At 96 dpi the logo starts at 227 and is 76 wide,
    // which puts the frame's left at 229 and its right at 301.
    const TRect f{ll + 2, lt + 2, ll + lw - 2, lt + lh - 2};
    EXPECT_EQ(logo->HandleFrame(), f);
    const QColor handle(0, 0, 255);
    for (const QPoint p : {QPoint(f.Left, f.Top), QPoint(f.Right, f.Bottom), QPoint((f.Left + f.Right) / 2, f.Top)}) {
        // A handle covers p - 2 to p + 1 on each axis, so these two pixels are its opposite
        // corners.
        EXPECT_EQ(At(*side, p.x() - 2, p.y() - 2), handle);
        EXPECT_EQ(At(*side, p.x() + 1, p.y() + 1), handle);
    }
    // The top-left handle reaches 2 pixels out of its point and no further (off the guides,
    // which run along the logo's left and top).
    EXPECT_EQ(At(*side, ll - 1, lt - 1), kBackground);
    EXPECT_EQ(At(*side, f.Left - 3, f.Top), kBackground);
    EXPECT_EQ(At(*side, f.Left, f.Top - 3), kBackground);
    EXPECT_EQ(At(*side, ll, 1), QColor(0x80, 0x80, 0x80));  // the dotted guide over the background
}

// The runs end in At96 and At300. GoogleTest accepts only letters, digits and underscores in such
// a suffix, and the names must differ.
INSTANTIATE_TEST_SUITE_P(Dpi, SidePainting, ::testing::Values(96, 300),
                         [](const auto& info) { return "At" + std::to_string(info.param); });

TEST(SidePaintingMarks, BorderGuidesAndReadOnly)
{
    TECard card;
    TCardSide* side = card.AddSide(std::make_unique<TCardSide>());
    auto* item = side->AddItem(std::make_unique<TCardItem>());
    item->SetPixelLeft(40);
    item->SetPixelTop(30);
    side->SelectItem(item);
    side->Paint();
    const int w = side->GetPixelWidth(), h = side->GetPixelHeight();
    // Dotted guides: 3 pixels on, 3 off, at the selection's smallest left and top.
    const QColor gray(0x80, 0x80, 0x80), white(Qt::white);
    // Along the column, rows 0 to 2 are on, 3 to 5 off and 6 to 8 on. Row 0 belongs to the border,
    // so the checks start at 1.
    EXPECT_EQ(At(*side, 40, 1), gray);
    EXPECT_EQ(At(*side, 40, 2), gray);
    EXPECT_EQ(At(*side, 40, 3), white);
    EXPECT_EQ(At(*side, 40, 6), gray);
    EXPECT_EQ(At(*side, 3, 30), white);
    EXPECT_EQ(At(*side, 7, 30), gray);
    // Hover frame in red, right and bottom exclusive.
    side->HoverShown = true;
    side->HoverFrame = {100, 100, 120, 110};
    side->Paint();
    EXPECT_EQ(At(*side, 100, 100), QColor(Qt::red));
    EXPECT_EQ(At(*side, 119, 109), QColor(Qt::red));
    EXPECT_EQ(At(*side, 120, 105), white);
    // The middle stays white because the frame is an outline and not a filled box.
    EXPECT_EQ(At(*side, 110, 105), white);

    // Read-only: black border, no guides, no handles.
    card.SetReadOnly(true);
    side->HoverShown = false;
    side->Paint();
    EXPECT_EQ(At(*side, 0, 0), QColor(Qt::black));
    EXPECT_EQ(At(*side, w - 1, h - 1), QColor(Qt::black));
    EXPECT_EQ(At(*side, 40, 6), white);
    EXPECT_EQ(At(*side, item->HandleFrame().Left, item->HandleFrame().Top), white);
}

TEST(SideSaveAsPng, SavesTheCardAreaWithoutSelection)
{
    TECard card;
    TCardSide* side = card.AddSide(std::make_unique<TCardSide>());
    auto* item = side->AddItem(std::make_unique<TCardItem>());
    side->SelectItem(item);
    // The buffer already holds bytes that are not a picture, and the result must still load as a
    // PNG.
    QByteArray png("old contents that are longer than nothing");
    QBuffer buffer(&png);
    buffer.open(QIODevice::ReadWrite);
    ASSERT_TRUE(side->SaveAsPng(buffer));
    // Saving clears the selection itself, which keeps handles and guides out of the picture; the
    // border stays in it.
    EXPECT_TRUE(card.SelectedItems.empty());
    QImage picture;
    ASSERT_TRUE(picture.loadFromData(png, "PNG"));
    // This is 90 by 55 mm at 115 dpi, 407.48 by 249.02 before rounding, so the picture stops at
    // the card's edge and leaves out the shadow.
    EXPECT_EQ(picture.size(), QSize(407, 249));
    EXPECT_EQ(QColor(picture.pixel(0, 0)), QColor(0, 0, 255));
    EXPECT_EQ(QColor(picture.pixel(item->HandleFrame().Left, item->HandleFrame().Top)), QColor(Qt::white));
}

TEST(CardSides, ActiveSideAndDpiFollowTheCard)
{
    TECard card;
    CountingView front, back;
    std::vector<int> active;
    card.OnActiveSide = [&](QObject*, int isBack) { active.push_back(isBack); };
    TCardSide* s1 = card.AddSide(std::make_unique<TCardSide>());
    s1->SideNo = 1;
    s1->SetView(&front);
    TCardSide* s2 = card.AddSide(std::make_unique<TCardSide>());
    s2->SideNo = 2;
    s2->SetView(&back);
    // Adding a side makes it the active one, so the last one added wins and the first loses its
    // flag.
    EXPECT_EQ(card.ActiveSide(), s2);
    EXPECT_TRUE(s2->Active);
    EXPECT_FALSE(s1->Active);

    front.repaints = back.repaints = 0;
    card.SetActiveSide(s1);
    // Both views repaint, the side that gains the active state and the one that loses it, but only
    // the newly active one is focused.
    EXPECT_EQ(front.repaints, 1);
    EXPECT_EQ(back.repaints, 1);
    EXPECT_EQ(front.focused, 1);
    card.SetActiveSide(s1);  // already active: fires, repaints nothing
    EXPECT_EQ(front.repaints, 1);
    EXPECT_EQ(active.back(), 0);
    // Two events come from adding the sides and two from the SetActiveSide calls, the repeated one
    // included.
    EXPECT_EQ(active.size(), 4u);

    auto* item = s2->AddItem(std::make_unique<TCardItem>());
    // One call on the card must reach both the sides and the items already on them.
    card.SetDpi(300);
    EXPECT_EQ(s1->GetPixelWidth(), 1063);
    EXPECT_EQ(item->Dpi(), 300);
}

}  // namespace

namespace {

TEST(CardItemDraw, DrawsItsHandlesStraightIntoTheSideBuffer)
{
    TECard card;
    TCardSide* side = card.AddSide(std::make_unique<TCardSide>());
    auto* item = side->AddItem(std::make_unique<TCardItem>());
    item->SetPixelLeft(100);
    item->SetPixelTop(50);
    // Painting first gives the buffer a known picture without handles, so any blue found below
    // comes from Draw.
    side->Paint();
    // The flag is set directly and not through SelectItem, so the card's list stays empty and Draw
    // has only the item's own state to go by.
    item->Selected = true;
    item->Draw();
    // The handle frame starts 2 pixels inside the box and a handle reaches 2 pixels back from it,
    // so 100 + 2 - 2 gives the box's own corner.
    EXPECT_EQ(At(*side, 100, 50), QColor(0, 0, 255));
    EXPECT_EQ(At(*side, 197, 92), QColor(0, 0, 255));
    EXPECT_EQ(At(*side, 150, 70), QColor(Qt::white));
    TCardItem loose;
    loose.Draw();  // without a side: nothing to paint on, and no crash
}

}  // namespace

namespace {

TEST(SidePaintingLimits, AbsurdSizesPaintClippedToABoundedBuffer)
{
    const struct {
        double w, h;
    } cases[] = {{1e6, 55}, {90, 1e6}, {1e9, 1e9}, {-50, -50}, {0, 0}};
    for (const auto& c : cases) {
        TECard card;
        TCardSide* side = card.AddSide(std::make_unique<TCardSide>());
        auto* item = side->AddItem(std::make_unique<TCardItem>());
        item->ReadOnly = true;
        item->SetWidthMM(c.w);
        side->SelectItem(item);
        side->SetWidthMM(c.w);
        side->SetHeightMM(c.h);
        side->Paint();
        EXPECT_LE(side->Buffer().width(), TCardSide::kMaxBufferSize) << c.w;
        EXPECT_LE(side->Buffer().height(), TCardSide::kMaxBufferSize) << c.h;
        // A side without any extent must still get a real buffer, since painting needs an image to
        // draw on.
        EXPECT_FALSE(side->Buffer().isNull()) << c.w;
    }
}

// The buffer costs only what reaches the screen: the side's own pixels. It grows when a zoom
// makes the side larger and keeps its size when the side shrinks again, painting the smaller
// side right.
TEST(SidePaintingLimits, TheBufferHoldsTheSideAndGrowsWithIt)
{
    TECard card;
    TCardSide* side = card.AddSide(std::make_unique<TCardSide>());
    const QColor border(0, 0, 255), shadow(0x80, 0x80, 0x80);
    QSize largest;
    // The order matters: 300 makes the buffer grow, and 96 then paints a smaller side into the
    // large buffer left over.
    for (const int dpi : {115, 300, 96}) {
        card.SetDpi(dpi);
        side->Paint();
        // Width and height are tracked separately as the largest seen so far, which is the size
        // the buffer must have at this step.
        largest = largest.expandedTo({side->Width(), side->Height()});
        EXPECT_EQ(side->Buffer().size(), largest) << dpi;
        const int w = side->GetPixelWidth(), h = side->GetPixelHeight();
        const int s = MmToPixels(1, dpi);
        EXPECT_EQ(At(*side, w - 1, h - 1), border) << dpi;
        EXPECT_EQ(At(*side, w / 2, h / 2), Qt::white) << dpi;
        // At 96 dpi this pixel lay inside the white card painted at 300 dpi just before, so a
        // leftover of the old picture would show up here.
        EXPECT_EQ(At(*side, w + s - 1, h + s - 1), shadow) << dpi;
    }
}

}  // namespace
