// The conversation list repaints a row whose data changed, and the rows a sort moved, though it
// no longer lays its rows out again on a change.
#include "chat/conversations/conversationmodel.h"
#include "chat/conversations/fixedrowlistview.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QScrollBar>
#include <QStringListModel>
#include <QStyledItemDelegate>

#include <gtest/gtest.h>

namespace {

// The region of the paint events a widget gets.
class PaintRecorder final : public QObject {
public:
    QRegion painted;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(e)->region();
        return false;
    }
};

class FixedRowList : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 0; i < 40; ++i) {
            TConversationRow row;
            row.record.senduserid = QStringLiteral("p%1").arg(i);
            row.record.name = row.record.senduserid;
            row.record.lasttime = 1000 - i;
            model.Append(row);
        }
        view.setModel(&model);
        view.resize(200, 300);
        view.show();
        Settle();
        view.viewport()->installEventFilter(&recorder);
        recorder.painted = QRegion();
    }
    void Settle()
    {
        for (int i = 0; i < 10; ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    QRect RowRect(int row) const { return view.visualRect(model.index(row)); }

    TConversationModel model;
    TFixedRowListView view;
    PaintRecorder recorder;
};

TEST_F(FixedRowList, AChangedRowIsRepaintedInItsPlace)
{
    const QRect before = RowRect(3);
    model.Row(3).record.name = QStringLiteral("renamed");
    model.Changed(3);
    Settle();

    EXPECT_EQ(RowRect(3), before);
    EXPECT_TRUE(recorder.painted.contains(before)) << "row 3 was not repainted";
    EXPECT_FALSE(recorder.painted.contains(RowRect(8))) << "an unchanged row was repainted";
}

TEST_F(FixedRowList, RowsASortMovedAreRepaintedAndTheSelectionFollows)
{
    view.selectionModel()->setCurrentIndex(model.index(2), QItemSelectionModel::ClearAndSelect);
    Settle();
    recorder.painted = QRegion();

    model.Row(5).record.lasttime = 5000;  // p5 goes to the top
    model.Sort();
    Settle();

    EXPECT_EQ(model.Row(0).record.senduserid, QStringLiteral("p5"));
    for (int row = 0; row <= 5; ++row)
        EXPECT_TRUE(recorder.painted.contains(RowRect(row))) << "row " << row << " was not repainted";
    EXPECT_EQ(view.currentIndex().row(), 3);
    EXPECT_TRUE(view.selectionModel()->isRowSelected(3));
    EXPECT_EQ(view.indexAt(RowRect(0).center()).row(), 0);
    EXPECT_EQ(view.indexAt(RowRect(39).center()).row(), 39);
}

// Paints each row as one block of colour, as the conversation rows are one opaque picture.
class BlockDelegate final : public QStyledItemDelegate {
public:
    static inline const QColor kRow{200, 30, 30};
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        painter->fillRect(option.rect, kRow);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return {option.rect.width(), 40};
    }
};

// Opaque rows: the list's ground shows only where no row lies: below the last row, between rows
// set apart, and where a removed row was.
TEST(FixedRowListOpaqueRows, TheGroundFillsWhereNoRowLies)
{
    const QColor ground(30, 200, 30);
    const struct {
        const char* what;
        int rows;
        int spacing;
        int scrolled;
    } cases[] = {
        {"three rows", 3, 0, 0},
        {"rows set apart", 3, 5, 0},
        {"a list scrolled by part of a row", 40, 0, 130},
        {"rows set apart, scrolled", 40, 5, 130},
    };
    for (const auto& c : cases) {
        QStringList names;
        for (int i = 0; i < c.rows; ++i)
            names.append(QString::number(i));
        QStringListModel model(names);
        BlockDelegate delegate;
        TFixedRowListView view;
        QPalette look = view.viewport()->palette();
        look.setColor(QPalette::Base, ground);
        view.viewport()->setPalette(look);
        view.viewport()->setAutoFillBackground(true);
        view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        view.setSpacing(c.spacing);
        view.setModel(&model);
        view.setItemDelegate(&delegate);
        view.SetRowsOpaque();
        view.resize(200, 300);
        view.show();
        QApplication::processEvents();
        view.verticalScrollBar()->setValue(c.scrolled);
        QApplication::processEvents();

        const auto expectLook = [&](const char* when) {
            const QImage shot = view.viewport()->grab().toImage();
            int rowPixels = 0;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); x += 7) {
                    const bool inRow = view.indexAt(QPoint(x, y)).isValid();
                    rowPixels += inRow ? 1 : 0;
                    ASSERT_EQ(shot.pixelColor(x, y), inRow ? BlockDelegate::kRow : ground)
                        << c.what << ", " << when << ", at " << x << "," << y;
                }
            EXPECT_GT(rowPixels, 0) << c.what << ", " << when;
        };
        expectLook("shown");
        model.removeRows(c.rows - 1, 1);
        QApplication::processEvents();
        expectLook("after the last row went");
    }
}

}  // namespace
