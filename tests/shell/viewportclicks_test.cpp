/*
 * Checks which mouse events on a list view TViewportClicks hands to its handlers and which it
 * keeps from the view. Each test builds its own ClickHost, sends events to the viewport, where Qt
 * delivers an item view's mouse input, and compares the recorded points. A left press must reach
 * both the handler and the view, in that order, while a double click must stop before the view.
 */
#include "shell/controls/viewportclicks.h"

#include <QListView>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A list of three rows with every handler recording what it was given.
struct ClickHost {
    // Declared before the view, so that it is destroyed after the view that uses it.
    QStringListModel model{QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}};
    std::unique_ptr<QListView> view = std::make_unique<QListView>();
    QList<QPoint> clicks;
    QList<QPoint> doubleClicks;
    QList<QPoint> moves;
    QList<QPoint> presses;
    // Read inside the press handler, so it tells which row was current at that moment and not
    // after the press.
    QList<int> currentRowAtPress;
    int leaves = 0;
    ClickHost()
    {
        view->setModel(&model);
        // Without tracking, Qt reports moves only while a button is held.
        view->setMouseTracking(true);
        view->resize(200, 120);
        // The handlers capture this, so the host must stay in place while the view lives.
        new TViewportClicks(view.get(),
                            {[this](const QPoint& p) { moves.append(p); }, [this] { ++leaves; },
                             [this](const QPoint& p) { clicks.append(p); },
                             [this](const QPoint& p) { doubleClicks.append(p); },
                             [this](const QPoint& p) {
                                 presses.append(p);
                                 currentRowAtPress.append(view->currentIndex().row());
                             }});
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    QWidget* Viewport() const { return view->viewport(); }
};

TEST(ViewportClicks, AClickIsTakenOnReleaseAtItsPoint)
{
    ClickHost host;
    QTest::mouseClick(host.Viewport(), Qt::LeftButton, {}, QPoint(20, 8));
    EXPECT_EQ(host.clicks, QList<QPoint>({QPoint(20, 8)}));
    EXPECT_TRUE(host.doubleClicks.isEmpty());
    QTest::mouseClick(host.Viewport(), Qt::RightButton, {}, QPoint(20, 8));
    EXPECT_EQ(host.clicks.size(), 1) << "a right click is no click";
}

TEST(ViewportClicks, ADoubleClickIsOneClickAndOneDoubleClickAndTheViewNeverSeesIt)
{
    ClickHost host;
    // Listens to the view's own signal, which would fire if the double click got through.
    QSignalSpy viewDouble(host.view.get(), &QAbstractItemView::doubleClicked);
    QTest::mouseClick(host.Viewport(), Qt::LeftButton, {}, QPoint(20, 8));
    QTest::mouseDClick(host.Viewport(), Qt::LeftButton, {}, QPoint(20, 8));
    EXPECT_EQ(host.clicks, QList<QPoint>({QPoint(20, 8)})) << "the release after the double click is not a click";
    EXPECT_EQ(host.doubleClicks, QList<QPoint>({QPoint(20, 8)}));
    EXPECT_EQ(viewDouble.count(), 0);
    // Ignoring the release after a double click must not last beyond it.
    QTest::mouseClick(host.Viewport(), Qt::LeftButton, {}, QPoint(30, 8));
    EXPECT_EQ(host.clicks.size(), 2) << "the next press starts a click again";
}

TEST(ViewportClicks, ALeftPressReachesTheWindowBeforeTheViewMovesItsCurrentRow)
{
    ClickHost host;
    const QPoint second = host.view->visualRect(host.model.index(1)).center();
    const int before = host.view->currentIndex().row();
    // If row 1 were already current, the press would change nothing and the order could not be
    // seen.
    ASSERT_NE(before, 1);
    QTest::mouseClick(host.Viewport(), Qt::LeftButton, {}, second);
    EXPECT_EQ(host.presses, QList<QPoint>({second}));
    EXPECT_EQ(host.currentRowAtPress, QList<int>({before}));
    // The view handled the press as well, so the handler did not swallow it.
    EXPECT_EQ(host.view->currentIndex().row(), 1);
    QTest::mouseClick(host.Viewport(), Qt::RightButton, {}, second);
    EXPECT_EQ(host.presses.size(), 1) << "a right press is no press of a click";
}

TEST(ViewportClicks, MovesAndLeavingReachTheWindow)
{
    ClickHost host;
    QTest::mouseMove(host.Viewport(), QPoint(40, 30));
    // Built by hand and sent directly; sendEvent does not take ownership, so the event can live on
    // the stack.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(host.Viewport(), &leave);
    // Looks for the point instead of comparing the whole list, since the window may get other
    // moves too.
    EXPECT_TRUE(host.moves.contains(QPoint(40, 30)));
    EXPECT_EQ(host.leaves, 1);
}

}  // namespace
