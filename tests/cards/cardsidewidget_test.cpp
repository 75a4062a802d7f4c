/*
 * Drives a shown card side with scripted mouse and key events, then checks the card's selection,
 * the items' pixel positions and sizes, and what accessibility reports. The fixture places two
 * lines of 100 by 20 pixels at (20, 20) and (20, 60), so the tests can aim at fixed widget
 * coordinates. Both lines add to one shared counter when they report a move.
 */
#include "card/cardside.h"
#include "card/cardtext.h"
#include "card/carline.h"
#include "card/ecard.h"
#include "card/itemkinds.h"
#include "cards/canvas/cardsidewidget.h"
#include "core/text/fillliteral.h"
#include "core/text/restext.h"
#include "tests/common/languagescope.h"

#include <QAccessible>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Scripted mouse and keys on a shown side widget.
class CardSideWidget : public ::testing::Test {
protected:
    void SetUp() override
    {
        side = card.AddSide(std::make_unique<TCardSide>());
        widget = std::make_unique<TCardSideWidget>(side);
        a = Place(20, 20);
        b = Place(20, 60);
        widget->show();
        // A fatal failure in SetUp makes gtest skip the test body, so no events go to a window
        // that never came up.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(widget.get()));
        widget->repaint();
    }
    TCarLine* Place(int x, int y)
    {
        TCarLine* line = side->AddItem(std::make_unique<TCarLine>());
        line->SetPixelLeft(x);
        line->SetPixelTop(y);
        line->SetPixelWidth(100);
        line->SetPixelHeight(20);
        line->OnMoved = [this](QObject*) { ++moved; };
        return line;
    }
    void Press(QPoint at, Qt::KeyboardModifiers mods = {})
    {
        // The pointer travels to the point before the button goes down, so hover state is up to
        // date when the press arrives.
        QTest::mouseMove(widget.get(), at);
        QTest::mousePress(widget.get(), Qt::LeftButton, mods, at);
    }
    void MoveTo(QPoint at)
    {
        QTest::mouseMove(widget.get(), at);
        widget->repaint();
    }
    void Release(QPoint at, Qt::KeyboardModifiers mods = {})
    {
        QTest::mouseRelease(widget.get(), Qt::LeftButton, mods, at);
        widget->repaint();
    }

    // Members are destroyed in reverse order: the widget goes before the card that owns the side
    // it shows.
    TECard card;
    TCardSide* side = nullptr;
    std::unique_ptr<TCardSideWidget> widget;
    TCarLine* a = nullptr;
    TCarLine* b = nullptr;
    int moved = 0;
};

TEST_F(CardSideWidget, ClickSelectsAndShiftBandSelectsBoth)
{
    Press({50, 30});
    Release({50, 30});
    EXPECT_EQ(card.SelectedItems, std::vector<TCardItem*>{a});
    // The band runs from empty space up and to the left, to (10, 10), so its end lies before its
    // start on both axes. It encloses both lines, since b ends at (120, 80).
    Press({300, 150});
    MoveTo({200, 100});
    MoveTo({10, 10});
    Release({10, 10});
    EXPECT_EQ(card.SelectedItems, (std::vector<TCardItem*>{a, b}));
}

// A screen reader meets each item shown on the side, named by its kind and its text in the
// user's language, where it is drawn; a hidden item is not met; the clicked item is the selected
// one.
TEST_F(CardSideWidget, AReaderMeetsEachShownItemByKindAndText)
{
    auto* name = side->AddItem(std::make_unique<TCardText>());
    name->Kind = kKindName;
    name->SetText(QStringLiteral("张三"));
    name->SetPixelLeft(150);
    name->SetPixelTop(20);
    auto* hidden = side->AddItem(std::make_unique<TCardText>());
    hidden->Kind = kKindEmail;
    hidden->SetText(QStringLiteral("z@example.com"));
    hidden->Hidden = 1;
    widget->repaint();
    for (const QString& language : testsupport::WindowLanguages()) {
        SCOPED_TRACE(language.toStdString());
        // The scope has to be in force while both sides of each comparison are read, or the
        // expected names would come out in another language.
        const testsupport::LanguageScope texts(language);
        QAccessibleInterface* canvas = QAccessible::queryAccessibleInterface(widget.get());
        ASSERT_NE(canvas, nullptr);
        EXPECT_EQ(canvas->role(), QAccessible::Canvas);
        ASSERT_EQ(canvas->childCount(), 3) << "the two lines and the name; the hidden address is not shown";
        // A line has no text, so its name is the kind alone; the text item below combines kind and
        // text through a resource pattern.
        EXPECT_EQ(canvas->child(0)->text(QAccessible::Name), GetItemKindName(kKindRule));
        EXPECT_EQ(canvas->child(2)->text(QAccessible::Name),
                  FillLiteral(LoadResText(5121), {GetItemKindName(kKindName), QStringLiteral("张三")}));
        for (int i = 0; i < 3; ++i) {
            EXPECT_FALSE(canvas->child(i)->text(QAccessible::Name).isEmpty()) << i;
            EXPECT_EQ(canvas->child(i)->role(), QAccessible::Graphic);
        }
        // Accessible rectangles are in screen coordinates, so the item's place on the widget is
        // mapped before comparing.
        const QRect drawn(widget->mapToGlobal(QPoint(b->Left(), b->Top())), QSize(b->Width(), b->Height()));
        EXPECT_EQ(canvas->child(1)->rect(), drawn);
        // This compares pointers: the hit test must hand out the same interface object for an item
        // as the child index does.
        EXPECT_EQ(canvas->childAt(drawn.center().x(), drawn.center().y()), canvas->child(1));
    }
    Press({50, 70});
    Release({50, 70});
    QAccessibleInterface* canvas = QAccessible::queryAccessibleInterface(widget.get());
    EXPECT_TRUE(canvas->child(1)->state().selected);
    EXPECT_FALSE(canvas->child(0)->state().selected);
}

TEST_F(CardSideWidget, DragMovesTheSelectionAndReportsEachMove)
{
    Press({50, 30});
    // Two pixels are too few to start a drag, so the line stays where it is.
    MoveTo({52, 30});
    EXPECT_EQ(a->GetPixelLeft(), 20);
    MoveTo({60, 30});
    MoveTo({60, 40});
    Release({60, 40});
    // The offset counts from the press point: 60 - 50 and 40 - 30 each add 10 to the starting 20.
    EXPECT_EQ(a->GetPixelLeft(), 30);
    EXPECT_EQ(a->GetPixelTop(), 30);
    // The two moves past the threshold report once each; the short one and the release add
    // nothing.
    EXPECT_EQ(moved, 2);
    EXPECT_EQ(b->GetPixelLeft(), 20);
}

TEST_F(CardSideWidget, HandleDragResizes)
{
    Press({50, 30});
    Release({50, 30});
    const TRect frame = a->HandleFrame();
    const QPoint corner(frame.Right, frame.Bottom);
    // Moving without a button lets the widget find the handle under the pointer, here the bottom
    // right corner, before the press grabs it.
    QTest::mouseMove(widget.get(), corner);
    EXPECT_EQ(side->HoverHandle, 8);
    QTest::mousePress(widget.get(), Qt::LeftButton, {}, corner);
    MoveTo(corner + QPoint(7, 3));
    Release(corner + QPoint(7, 3));
    EXPECT_EQ(a->GetPixelWidth(), 107);
    EXPECT_EQ(a->GetPixelHeight(), 23);
}

TEST_F(CardSideWidget, KeysNudgeAndDelete)
{
    Press({50, 30});
    Release({50, 30});
    // Start from zero so that only the key steps are counted.
    moved = 0;
    QTest::keyClick(widget.get(), Qt::Key_Right);
    // With Shift an arrow resizes instead of moving: the height goes from 20 to 21.
    QTest::keyClick(widget.get(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(a->GetPixelLeft(), 21);
    EXPECT_EQ(a->GetPixelHeight(), 21);
    EXPECT_EQ(moved, 2);
    QTest::keyClick(widget.get(), Qt::Key_Delete);
    EXPECT_EQ(side->Items(), std::vector<TCardItem*>{b});
    // The selection holds plain pointers, so a deleted item must leave it as well as the side.
    EXPECT_TRUE(card.SelectedItems.empty());
}

}  // namespace
