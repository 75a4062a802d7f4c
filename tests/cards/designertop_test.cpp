// Card making on a page lower than the designer opens at the designer's top, however the
// keyboard's focus comes in: the palette's first entry and the card's top edge show whole.
#include "cards/canvas/cardhostpanel.h"
#include "cards/canvas/cardscrollbox.h"
#include "cards/canvas/cardsidewidget.h"
#include "cards/designer/fmcard.h"
#include "cards/make/fmmakecard.h"
#include "shell/controls/buttonlabel.h"
#include "tests/cards/makecardfixture.h"

#include <QApplication>

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

class DesignerTop : public MakeCardFixture {
protected:
    // The card making page in an active window lower than the designer, with a new card.
    static void ShowLowPage(QWidget& window, TfmMakecard*& make)
    {
        window.resize(866, 400);
        make = new TfmMakecard(&window);
        make->resize(window.size());
        make->NewCardTimeout();
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
};

TEST_F(DesignerTop, TheFocusComingToTheCanvasLeavesThePageAtItsTop)
{
    QWidget window;
    TfmMakecard* make = nullptr;
    ASSERT_NO_FATAL_FAILURE(ShowLowPage(window, make));
    QScrollArea* page = make->ScrollBox();
    ASSERT_TRUE(page->verticalScrollBar()->isVisible()) << "the page is lower than the designer";
    ASSERT_EQ(page->verticalScrollBar()->value(), 0);

    // The control that had the focus goes (the cards page is hidden for this one): the focus
    // falls on the canvas, a tab stop taller than the page.
    TCardScrollBox* canvas = make->Designer()->ScrollBox();
    ASSERT_GT(canvas->height(), page->viewport()->height());
    canvas->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(canvas->hasFocus());
    EXPECT_EQ(page->verticalScrollBar()->value(), 0);
    QWidget* first = make->Designer()->Palette();
    EXPECT_GE(first->mapTo(page->viewport(), QPoint(0, 0)).y(), 0) << "the palette's top shows";
}

// A card put into a designer in view (a card to edit, a template, a card file) leaves the
// keyboard's focus where the user has it: its back side, made last, takes none and does not pull
// the page down to itself. A side that had the focus leaves it to the canvas as it goes.
TEST_F(DesignerTop, ACardPutInLeavesTheFocusWhereItWas)
{
    QWidget window;
    TfmMakecard* make = nullptr;
    ASSERT_NO_FATAL_FAILURE(ShowLowPage(window, make));
    QScrollArea* page = make->ScrollBox();
    TfmCard& designer = *make->Designer();
    TButtonLabel* first = make->ToolButtons().front();
    first->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(first->hasFocus());

    designer.LoadCardXml(CardFixture(QStringLiteral("two_sides.xml")));
    ASSERT_EQ(designer.ScrollBox()->HostPanel()->findChildren<TCardSideWidget*>().size(), 2);
    EXPECT_EQ(QApplication::focusWidget(), first);
    EXPECT_EQ(page->verticalScrollBar()->value(), 0);

    TCardSideWidget* front = designer.ScrollBox()->HostPanel()->findChildren<TCardSideWidget*>().front();
    QTest::mouseClick(front, Qt::LeftButton, {}, QPoint(2, 2));
    ASSERT_EQ(QApplication::focusWidget(), front);
    designer.NewCard();
    EXPECT_EQ(QApplication::focusWidget(), designer.ScrollBox());
    EXPECT_EQ(page->verticalScrollBar()->value(), 0);
}

}  // namespace
