// The recipient chips: where they stand, what removing one moves, the heights reported to the
// host, and which ids and names they keep.
#include "cards/pickers/userlistview.h"
#include "tests/common/screenshot.h"

#include <QAccessible>
#include <QApplication>
#include <QFrame>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A list view of `width` that records every height it reports.
struct ChipView {
    explicit ChipView(int width)
    {
        view.resize(width, 200);
        // The callback holds `this`, so a ChipView must stay where it was made and not be copied.
        view.OnHeightChanged = [this](int height) { heights.append(height); };
        // Works out the columns for the width just set. The height this reports is then cleared,
        // so a test sees its own reports alone.
        view.Relayout();
        heights.clear();
    }
    void Add(int count)
    {
        // One call for each chip, so each reports a height of its own. The ids start at u0 every
        // time, so a second Add on the same view would bring repeated ids, which are skipped.
        for (int i = 0; i < count; ++i)
            view.AddUsers({QStringLiteral("u%1=User %1").arg(i)});
    }
    QList<QPoint> Places() const
    {
        // Top left corners in chip order, in the coordinates ChipRect uses, which are the
        // canvas's.
        QList<QPoint> out;
        for (int i = 0; i < view.ChipCount(); ++i)
            out.append(view.ChipRect(i).topLeft());
        return out;
    }
    TfmUserListView view;
    QList<int> heights;
};

TEST(UserListView, OneColumnStacksChipsAndRemovingTheFirstMovesTheOthersUp)
{
    ChipView v(347);
    v.Add(3);
    EXPECT_EQ(v.view.Columns, 1);
    // Rows are 25 pixels apart starting at 3: 3, 28, 53. The height reported for a chip in row r,
    // counted from 0, is r x 25 + 35.
    EXPECT_EQ(v.Places(), (QList<QPoint>{{6, 3}, {6, 28}, {6, 53}}));
    EXPECT_EQ(v.heights, (QList<int>{35, 60, 85}));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(v.view.ChipRect(i).size(), QSize(160, 25));

    v.heights.clear();
    v.view.RemoveChip(0);
    EXPECT_EQ(v.Places(), (QList<QPoint>{{6, 3}, {6, 28}}));
    // Two chips are left, the last in row 1: 25 + 35 = 60, reported once for the whole move.
    EXPECT_EQ(v.heights, (QList<int>{60}));
    EXPECT_EQ(v.view.GetUserIds(), (QStringList{"u1", "u2"}));
}

TEST(UserListView, TwoColumnsWrapAndRemovalPullsChipsBackOnePlace)
{
    ChipView v(400);
    v.Add(4);
    EXPECT_EQ(v.view.Columns, 2);
    // Columns are 180 pixels apart, 160 of chip and 20 of gap, so the second starts at 6 + 180 =
    // 186.
    EXPECT_EQ(v.Places(), (QList<QPoint>{{6, 3}, {186, 3}, {6, 28}, {186, 28}}));
    // Adding counts the row of the new chip.
    EXPECT_EQ(v.heights, (QList<int>{35, 35, 60, 60}));

    v.heights.clear();
    v.view.RemoveChip(0);
    // The chips close up in reading order: the one at (186, 3) goes to (6, 3), and the first of
    // row 2 goes up to (186, 3).
    EXPECT_EQ(v.Places(), (QList<QPoint>{{6, 3}, {186, 3}, {6, 28}}));
    EXPECT_EQ(v.heights, (QList<int>{60}));
    v.view.RemoveChip(1);
    EXPECT_EQ(v.Places(), (QList<QPoint>{{6, 3}, {186, 3}}));
    // With two chips left row 2 is empty, and the height falls back to that of one row.
    EXPECT_EQ(v.heights.last(), 35);
}

TEST(UserListView, RelayoutCountsOneRowMoreWhenTheLastRowIsFull)
{
    struct Case {
        int width;
        int chips;
        int height;
    };
    // (count div columns) x 25 + 35.
    const Case cases[] = {{347, 0, 35}, {347, 1, 60}, {347, 2, 85}, {400, 1, 35}, {400, 2, 60},
                          {400, 3, 60}, {400, 4, 85}, {600, 3, 60}, {600, 5, 60}};
    for (const Case& c : cases) {
        ChipView v(c.width);
        v.Add(c.chips);
        // Adding has already reported other heights, which must not mix with Relayout's. Two chips
        // at 400 pixels report 35 and 35 when added, while Relayout gives 2 div 2 x 25 + 35 = 60.
        v.heights.clear();
        v.view.Relayout();
        EXPECT_EQ(v.heights, (QList<int>{c.height})) << c.width << " px, " << c.chips << " chips";
    }
}

TEST(UserListView, RelayoutPlacesChipsForTheNewWidth)
{
    ChipView v(600);
    v.Add(5);
    EXPECT_EQ(v.view.Columns, 3);
    // Five chips need two rows in three columns but three rows in two, so the fifth ends up at y =
    // 3 + 2 x 25 = 53.
    v.view.resize(400, 200);
    v.view.Relayout();
    EXPECT_EQ(v.Places(), (QList<QPoint>{{6, 3}, {186, 3}, {6, 28}, {186, 28}, {6, 53}}));
}

TEST(UserListView, RemovingTheLastChipHidesTheFrameAndReportsOneRow)
{
    ChipView v(347);
    // Shown first, because a child of a hidden window never counts as visible and the checks below
    // would mean nothing.
    v.view.show();
    EXPECT_FALSE(v.view.ChipFrame()->isVisible()) << "hidden until the first chip";
    v.Add(1);
    EXPECT_TRUE(v.view.ChipFrame()->isVisible());
    v.heights.clear();
    v.view.RemoveChip(0);
    EXPECT_FALSE(v.view.ChipFrame()->isVisible());
    // No chips still report the height of one row, not 0.
    EXPECT_EQ(v.heights, (QList<int>{35}));
    EXPECT_FALSE(v.view.GetUserIds().has_value());
}

TEST(UserListView, NarrowViewsKeepOneColumn)
{
    // Starts at width 0: the column count is used to find rows and places, so it must not fall
    // below 1 however narrow the view is.
    for (int width = 0; width <= 200; ++width) {
        EXPECT_EQ(ChipColumns(width, 6), 1) << width;
        EXPECT_EQ(ChipColumns(width, 16), 1) << width;
        ChipView v(width);
        v.Add(3);
        v.view.Relayout();
        ASSERT_EQ(v.view.Columns, 1) << width;
        EXPECT_EQ(v.Places(), (QList<QPoint>{{6, 3}, {6, 28}, {6, 53}})) << width;
        v.view.RemoveChip(0);
        EXPECT_EQ(v.Places(), (QList<QPoint>{{6, 3}, {6, 28}})) << width;
    }
    // A host that sets no column at all still gets a layout.
    ChipView v(400);
    // Columns is open to the host, so 0 can get in without a Relayout to correct it. Adding and
    // removing both have to cope with it.
    v.view.Columns = 0;
    v.Add(2);
    v.view.RemoveChip(0);
    EXPECT_EQ(v.Places(), (QList<QPoint>{{6, 3}}));
}

TEST(UserListView, HostColumnsHoldUntilTheNextRelayout)
{
    ChipView v(1000);
    // Set after the helper's Relayout, which would have overwritten it. Adding and removing use
    // the value as it stands.
    v.view.Columns = 5;
    v.Add(7);
    // The fifth of five columns starts at 6 + 4 x 180 = 726, and the sixth chip opens row 2.
    EXPECT_EQ(v.view.ChipRect(4).topLeft(), QPoint(726, 3));
    EXPECT_EQ(v.view.ChipRect(5).topLeft(), QPoint(6, 28));
    v.view.RemoveChip(0);
    EXPECT_EQ(v.view.ChipRect(4).topLeft(), QPoint(726, 3)) << "the first chip of row 2 moves to the last column";
}

TEST(UserListView, IdsNamesAndRepeatedLines)
{
    TfmUserListView view;
    EXPECT_FALSE(view.GetUserIds().has_value()) << "none, not an empty list";
    view.AddUsers({"a=Anna", "b=Ben", "a=Anna2"});
    // The second line for "a" is skipped whole: no new chip, and the first name stays.
    EXPECT_EQ(view.GetUserIds(), (QStringList{"a", "b"}));
    EXPECT_EQ(view.GetUserName("a"), "Anna");
    EXPECT_EQ(view.GetUserName("b"), "Ben");
    EXPECT_EQ(view.GetUserName("c"), "");
    // A name may hold "=" itself; a line without an id names nobody.
    view.AddUsers({"c=x=y", "=nobody", "plain", ""});
    // Lines split at the first "=", so "c=x=y" is id c with the name "x=y". The other three lines
    // have no id before an "=" and add no chip.
    EXPECT_EQ(view.GetUserIds(), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(view.GetUserName("c"), "x=y");

    view.Clear();
    EXPECT_FALSE(view.GetUserIds().has_value());
    EXPECT_EQ(view.ChipCount(), 0);
}

// A group of a thousand picked at once is laid out once: one height told to the host, for the
// batch's last row, and the chips where one by one would have put them, repeated ids skipped.
TEST(UserListView, APickedBatchIsLaidOutOnceWhateverItHolds)
{
    ChipView v(400);
    // u0 is already there, so the batch starts with a repeated id as well as ending with one.
    v.Add(1);
    v.heights.clear();
    QStringList lines;
    for (int i = 0; i < 1000; ++i)
        lines << QStringLiteral("u%1=User %1").arg(i);
    lines << QStringLiteral("u5=Again");
    v.view.AddUsers(lines);
    // 1 chip before plus 1001 lines, less the repeated u0 and u5, makes 1000.
    ASSERT_EQ(v.view.ChipCount(), 1000);
    // Two columns put chip 999 in row 499, counted from 0, and 499 x 25 + 35 = 12510. An odd index
    // stands in the second column, hence x = 186 below.
    EXPECT_EQ(v.heights, QList<int>{499 * 25 + 35});
    EXPECT_EQ(v.view.ChipRect(999).topLeft(), QPoint(186, 3 + 499 * 25));
    EXPECT_EQ(v.view.GetUserName("u5"), "User 5");
    // The canvas must reach down to the last chip, or there would be no scrolling to it.
    EXPECT_GE(v.view.Canvas()->height(), v.view.ChipRect(999).bottom());
}

TEST(UserListView, ClickOnTheCloseButtonRemovesOnlyThatChip)
{
    ChipView v(400);
    v.view.show();
    v.Add(3);
    // The chips are painted on one canvas and are not widgets of their own, so clicks go to the
    // canvas at places taken from ChipRect and CloseRect.
    QWidget* canvas = v.view.Canvas();
    // A click on a chip's name removes nothing.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, v.view.ChipRect(1).center());
    EXPECT_EQ(v.view.ChipCount(), 3);
    QTest::mouseClick(canvas, Qt::LeftButton, {}, v.view.CloseRect(1).center());
    EXPECT_EQ(v.view.GetUserIds(), (QStringList{"u0", "u2"}));
    // u2 has moved up to index 1, where u1 stood. Places and indexes follow the order, not the id.
    EXPECT_EQ(v.view.ChipRect(1).topLeft(), QPoint(186, 3));
}

TEST(UserListView, TheKeyboardReachesTheChipsMovesAlongThemAndRemovesOne)
{
    QWidget host;
    auto* edit = new QLineEdit(&host);
    auto* view = new TfmUserListView(&host);
    auto* column = new QVBoxLayout(&host);
    column->addWidget(edit);
    column->addWidget(view);
    host.resize(400, 200);
    host.show();
    // Focus and key handling need a window that is really on screen, so nothing is sent before it
    // is exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    // Run after the layout has given the view its width, as the columns follow from that width.
    view->Relayout();
    view->AddUsers({"u0=User 0", "u1=User 1", "u2=User 2", "u3=User 3"});
    ASSERT_EQ(view->Columns, 2);
    QWidget* canvas = view->Canvas();
    // The canvas without focus, to compare with the picture after Tab.
    const QImage rest = canvas->grab().toImage();

    edit->setFocus(Qt::TabFocusReason);
    QTest::keyClick(edit, Qt::Key_Tab);
    ASSERT_TRUE(canvas->hasFocus()) << "one Tab: the box around the chips takes none";
    EXPECT_NE(canvas->grab().toImage(), rest) << "the current chip shows the focus frame";
    EXPECT_EQ(canvas->accessibleName(), "User 0");
    // Right goes from chip 0 to 1, and Down adds the two columns to reach chip 3.
    QTest::keyClick(canvas, Qt::Key_Right);
    QTest::keyClick(canvas, Qt::Key_Down);
    EXPECT_EQ(canvas->accessibleName(), "User 3");
    QTest::keyClick(canvas, Qt::Key_Down);
    EXPECT_EQ(canvas->accessibleName(), "User 3") << "the last chip stays current";
    // Up goes from chip 3 back to 1, so Delete removes u1 and u2 takes index 1.
    QTest::keyClick(canvas, Qt::Key_Up);
    QTest::keyClick(canvas, Qt::Key_Delete);
    EXPECT_EQ(view->GetUserIds(), (QStringList{"u0", "u2", "u3"}));
    EXPECT_EQ(canvas->accessibleName(), "User 2") << "the next chip moved into its place";
    // Index 1 holds u2, which Space removes; u3 moves there and Return removes it. The current
    // chip then falls back to u0.
    QTest::keyClick(canvas, Qt::Key_Space);
    QTest::keyClick(canvas, Qt::Key_Return);
    EXPECT_EQ(view->GetUserIds(), (QStringList{"u0"})) << "each removes the current chip, then the one before the end";
    view->AddUsers({"u4=User 4"});
    // u4 stands at index 1, so Right makes it current and Backspace removes it like the other
    // keys.
    QTest::keyClick(canvas, Qt::Key_Right);
    QTest::keyClick(canvas, Qt::Key_Backspace);
    EXPECT_EQ(view->GetUserIds(), (QStringList{"u0"}));
    // Focus the mouse brought shows no frame: the keyboard's and the program's do.
    edit->setFocus();
    // Taken anew and not compared with `rest`, as the chips have changed since then.
    const QImage unfocused = canvas->grab().toImage();
    canvas->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(canvas->hasFocus());
    EXPECT_EQ(canvas->grab().toImage(), unfocused);
}

// A screen reader reads the chips as a list named for the current chip; once Clear empties the
// box it stays on screen, but Tab passes it by, as there is nothing in it to act on.
TEST(UserListView, ChipsAreReadAsAListAndAnEmptyBoxTakesNoFocus)
{
    QWidget host;
    auto* edit = new QLineEdit(&host);
    auto* view = new TfmUserListView(&host);
    // Gives Tab a place to go behind the view. Tab order follows the order in which the widgets
    // are made, so this edit is made last.
    auto* after = new QLineEdit(&host);
    auto* column = new QVBoxLayout(&host);
    column->addWidget(edit);
    column->addWidget(view);
    column->addWidget(after);
    host.resize(400, 200);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    view->AddUsers({"u0=User 0"});
    QWidget* canvas = view->Canvas();
    // The node is fetched once and kept. Its role, name and state are read live, so the checks
    // after Clear see the change.
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(canvas);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->role(), QAccessible::List);
    EXPECT_EQ(node->text(QAccessible::Name), "User 0");
    EXPECT_TRUE(node->state().focusable);

    view->Clear();
    ASSERT_TRUE(canvas->isVisible()) << "the emptied box stays";
    edit->setFocus(Qt::TabFocusReason);
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
    EXPECT_FALSE(node->state().focusable) << "an unnamed stop a reader would meet";
    view->AddUsers({"u1=User 1"});
    // Goes backwards from the edit behind the view, so the stop is shown to work from that side
    // too.
    after->setFocus(Qt::BacktabFocusReason);
    QTest::keyClick(after, Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), canvas) << "a new chip brings the stop back";
}

TEST(UserListView, AChipsHintIsItsWholeName)
{
    ChipView v(400);
    v.view.show();
    const QString name = QStringLiteral("Anna Lindqvist-Karlsson of Stockholm");
    v.view.AddUsers({"a=" + name, "b=Ben"});
    QWidget* canvas = v.view.Canvas();
    const QPoint at = v.view.ChipRect(0).center();
    // A help event carries the place both in the canvas and on the screen. Sending it directly
    // saves hovering and waiting for the tip.
    QHelpEvent help(QEvent::ToolTip, at, canvas->mapToGlobal(at));
    QApplication::sendEvent(canvas, &help);
    EXPECT_EQ(QToolTip::text(), name);
    // The tip belongs to the whole application, so it is put away before the next test.
    QToolTip::hideText();
}

TEST(UserListView, ChipsArePaintedWithNameAndCloseButton)
{
    ChipView v(400);
    v.view.AddUsers({"a=Anna Lindqvist-Karlsson of Stockholm", "b=李四"});
    const QImage shot = testsupport::Screenshot(v.view, QStringLiteral("userlistview_chips"));
    // ChipRect and CloseRect are in canvas coordinates while the picture is of the whole view, so
    // both are moved by this offset.
    const QPoint origin = v.view.Canvas()->mapTo(&v.view, QPoint(0, 0));
    const QRect first = v.view.ChipRect(0).translated(origin);
    // The names are drawn in the chip blue, the close picture at the chip's left.
    EXPECT_GT(testsupport::ColourShare(shot, first.adjusted(16, 0, 0, 0), QColor(78, 138, 175), 40), 0.02);
    // More than a tenth of the close area must differ from the plain colour, so something is drawn
    // there.
    EXPECT_LT(testsupport::ColourShare(shot, v.view.CloseRect(0).translated(origin), QColor(236, 241, 245)), 0.9);
    // The long name is cut inside its chip: nothing blue in the gap to the next column.
    EXPECT_EQ(testsupport::ColourShare(shot, QRect(first.right() + 1, first.top(), 20, 25), QColor(78, 138, 175), 40),
              0);
}

}  // namespace
