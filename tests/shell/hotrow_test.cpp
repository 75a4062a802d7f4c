/*
 * Drives a THotRow over a real tree view with synthetic mouse events and checks which row it calls
 * hot and which rows are repainted for it. HotHost owns the model and the view, and its delegate
 * records the rows painted. Repainted() empties that record, so a check covers just the time since
 * the previous call, and a test must drain it before the step it wants to measure. One test uses
 * the view's shared object through Of() and Follow(); the others build their own and set it by
 * hand.
 */
#include "shell/controls/hotrow.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <set>

namespace {

// Notes every row it paints.
class PaintedRows final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        rows.insert(index.row());
        QStyledItemDelegate::paint(painter, option, index);
    }
    // Mutable because paint() is const. As a set it counts a row painted twice in one pass once.
    mutable std::set<int> rows;
};

// Eight rows in a tree view, which repaints exactly the rows it is asked to (a list view
// repaints everything between two of them).
struct HotHost {
    QStandardItemModel model;
    QTreeView view;
    PaintedRows* painted = new PaintedRows(&view);
    HotHost()
    {
        for (int i = 0; i < 8; ++i)
            model.appendRow(new QStandardItem(QString::number(i)));
        view.setModel(&model);
        view.setHeaderHidden(true);
        view.setRootIsDecorated(false);
        view.setItemDelegate(painted);
        view.resize(200, 300);
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
        // Drops the paints of the first showing, so a test starts with an empty record.
        Repainted();
    }
    QPoint Centre(int row) const { return view.visualRect(model.index(row, 0)).center(); }
    void MoveTo(const QPoint& p)
    {
        // Sent straight to the viewport, so the result does not hang on where the real pointer is.
        QMouseEvent e(QEvent::MouseMove, p, view.viewport()->mapToGlobal(QPointF(p)), Qt::NoButton, Qt::NoButton, {});
        QCoreApplication::sendEvent(view.viewport(), &e);
    }
    void Leave()
    {
        QEvent e(QEvent::Leave);
        QCoreApplication::sendEvent(view.viewport(), &e);
    }
    // The rows painted since the last call.
    std::set<int> Repainted()
    {
        // A repaint asked for with update() is only queued, so events must run before the record
        // is read.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return std::exchange(painted->rows, {});
    }
};

TEST(HotRow, FollowsTheMouseAndRepaintsTheRowsItLeavesAndEnters)
{
    HotHost host;
    THotRow* hot = THotRow::Of(&host.view);
    hot->Follow();
    EXPECT_EQ(THotRow::Of(&host.view), hot) << "one hot row per view";

    host.MoveTo(host.Centre(2));
    EXPECT_EQ(hot->Row(), 2);
    EXPECT_EQ(host.Repainted(), std::set<int>{2});
    host.MoveTo(host.Centre(2) + QPoint(5, 1));
    EXPECT_EQ(host.Repainted(), std::set<int>{}) << "a move within the row repaints nothing";

    host.MoveTo(host.Centre(5));
    EXPECT_EQ(hot->Row(), 5);
    EXPECT_EQ(hot->Index(), host.model.index(5, 0));
    EXPECT_EQ(host.Repainted(), (std::set<int>{2, 5}));

    host.Leave();
    EXPECT_EQ(hot->Row(), -1);
    EXPECT_FALSE(hot->Index().isValid());
    EXPECT_EQ(host.Repainted(), std::set<int>{5});

    // Two pixels above the viewport's bottom edge, which the eight rows must not reach.
    host.MoveTo(QPoint(10, host.view.viewport()->height() - 2));
    EXPECT_EQ(hot->Row(), -1) << "below the rows nothing is hot";
}

TEST(HotRow, ASpotChangeRepaintsItsRowAlone)
{
    HotHost host;
    THotRow hot(&host.view);
    // The steps share one THotRow, so each starts from the state the one before left: leaving row
    // 3 for row 6 repaints both.
    const struct {
        const char* step;
        int row;
        int spot;
        bool changed;
        std::set<int> repainted;
    } steps[] = {
        {"row 3 on its name", 3, 1, true, {3}}, {"the same again", 3, 1, false, {}},
        {"off the name", 3, 0, true, {3}},      {"row 6 on its icon", 6, 2, true, {3, 6}},
        {"no row", -1, 0, true, {6}},           {"no row still", -1, 0, false, {}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        // For row -1 the model returns an invalid index, which stands for no row.
        EXPECT_EQ(hot.Set(host.model.index(s.row, 0), s.spot), s.changed);
        EXPECT_EQ(hot.Row(), s.row);
        EXPECT_EQ(hot.Spot(), s.spot);
        EXPECT_EQ(host.Repainted(), s.repainted);
    }
}

TEST(HotRow, ARowThatLeavesTheModelIsNoLongerHot)
{
    HotHost host;
    THotRow hot(&host.view);
    hot.Set(host.model.index(4, 0), 1);
    host.model.removeRow(4);
    EXPECT_EQ(hot.Row(), -1);
    EXPECT_TRUE(hot.Set(host.model.index(4, 0), 1)) << "the row now at 4 is another";
    host.model.clear();
    EXPECT_EQ(hot.Row(), -1);
    // Drains what the removal and the clear painted. Clear() then still reports a change, although
    // Row() is already -1, but has no row to repaint.
    host.Repainted();
    EXPECT_TRUE(hot.Clear());
    EXPECT_EQ(host.Repainted(), std::set<int>{});
}

}  // namespace
