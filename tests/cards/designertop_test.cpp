// Card making on a page lower than the designer opens at the designer's top, however the
// keyboard's focus comes in: the palette's first entry and the card's top edge show whole.
#include "cards/canvas/cardscrollbox.h"
#include "cards/designer/fmcard.h"
#include "cards/make/fmmakecard.h"
#include "tests/cards/makecardfixture.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

using DesignerTop = MakeCardFixture;

TEST_F(DesignerTop, TheFocusComingToTheCanvasLeavesThePageAtItsTop)
{
    QWidget window;
    window.resize(866, 400);
    auto* make = new TfmMakecard(&window);
    make->resize(window.size());
    make->NewCardTimeout();
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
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

}  // namespace
