// Rows put in before others: the widgets that exist follow their rows, the one with the focus
// keeps it, and only the rows in reach are made.
#include "shell/controls/rowwindow.h"

#include <QApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int kStep = 20;

// A scroll area of five lines' height over a box of buttons named after their row's label.
struct RowHost {
    QScrollArea scroll;
    QWidget* box = new QWidget;
    std::vector<QString> labels;
    TRowWindow* window = nullptr;
    int made = 0;

    explicit RowHost(int count)
    {
        for (int i = 0; i < count; ++i)
            labels.push_back(QStringLiteral("r%1").arg(i));
        scroll.resize(200, 5 * kStep);
        scroll.setWidget(box);
        window = new TRowWindow(&scroll, box, {1, kStep, 0}, [this](int index) {
            ++made;
            auto* row = new QPushButton(labels[size_t(index)], box);
            row->setGeometry(0, index * kStep, 200, kStep);
            return row;
        });
        box->resize(200, int(labels.size()) * kStep);
        scroll.show();
        window->Reset(int(labels.size()));
    }
    // Puts `count` new labels in before row `index`, as the list behind the rows does.
    void InsertRows(int index, int count)
    {
        for (int i = 0; i < count; ++i)
            labels.insert(labels.begin() + index, QStringLiteral("new%1").arg(i));
        box->resize(200, int(labels.size()) * kStep);
        window->Insert(index, count);
    }
    QString TextAt(int index) const
    {
        const auto* row = qobject_cast<QPushButton*>(window->At(index));
        return row ? row->text() : QString();
    }
};

TEST(RowWindowInsert, TheWidgetsFollowTheirRowsAndTheFocusStays)
{
    RowHost host(100);
    QApplication::processEvents();
    QWidget* focused = host.window->At(3);
    ASSERT_NE(focused, nullptr);
    focused->setFocus();
    const int madeBefore = host.made;

    host.InsertRows(0, 50);
    EXPECT_EQ(host.window->Count(), 150);
    EXPECT_EQ(host.window->At(53), focused) << "row 3's widget is row 53's now";
    EXPECT_EQ(QApplication::focusWidget(), focused);
    for (const int index : host.window->LiveRows())
        EXPECT_EQ(host.TextAt(index), host.labels[size_t(index)]) << index;
    EXPECT_LE(host.made - madeBefore, 8) << "only the rows now in reach are made";

    // Rows at the very end, and none at all.
    host.InsertRows(150, 2);
    EXPECT_EQ(host.window->Count(), 152);
    const QList<int> live = host.window->LiveRows();
    host.window->Insert(10, 0);
    EXPECT_EQ(host.window->LiveRows(), live);
    EXPECT_EQ(host.window->Count(), 152);
}

TEST(RowWindowInsert, RowsPutInWithinTheViewAreMadeThere)
{
    RowHost host(10);
    QApplication::processEvents();
    host.InsertRows(2, 1);
    for (int index = 0; index < 5; ++index)
        EXPECT_EQ(host.TextAt(index), host.labels[size_t(index)]) << index;
    EXPECT_EQ(host.TextAt(2), QStringLiteral("new0"));
}

// A list that fills its scroll area's width, its rows made at `indent` from the left, `columns`
// to a line.
struct WideHost {
    static constexpr int kIndent = 10;
    QScrollArea scroll;
    QWidget* box = new QWidget;
    TRowWindow* window = nullptr;

    explicit WideHost(int columns)
    {
        scroll.setWidgetResizable(true);
        scroll.setWidget(box);
        scroll.resize(200, 5 * kStep);
        window = new TRowWindow(&scroll, box, {columns, kStep, 0}, [this, columns](int index) {
            auto* row = new QPushButton(QString::number(index), box);
            const int width = columns == 1 ? box->width() - kIndent : 40;
            row->setGeometry(kIndent + index % columns * 50, index / columns * kStep, width, kStep);
            return row;
        });
        scroll.show();
        SetCount(3);
    }
    void SetCount(int count)
    {
        window->Reset(count);
        box->setMinimumHeight(window->BoxHeight());
        QApplication::processEvents();
    }
};

// No owner watches the box: the rows of one column follow its width by themselves, whether the
// scroll bar takes room from it or the area grows; rows of several columns keep their own.
TEST(RowWindowWidth, RowsOfOneColumnReachTheBoxsRightEdge)
{
    WideHost host(1);
    const int before = host.box->width();
    host.SetCount(50);
    ASSERT_LT(host.box->width(), before) << "the scroll bar came and took room";
    const auto expectRowsFill = [&host](const char* when) {
        for (QWidget* row : host.window->Live())
            EXPECT_EQ(row->geometry().right(), host.box->width() - 1) << when;
        EXPECT_EQ(host.window->Live().constFirst()->x(), WideHost::kIndent) << when;
    };
    expectRowsFill("scroll bar shown");
    host.scroll.resize(320, 5 * kStep);
    QApplication::processEvents();
    expectRowsFill("area wider");

    WideHost tiles(2);
    tiles.SetCount(50);
    tiles.scroll.resize(320, 5 * kStep);
    QApplication::processEvents();
    for (QWidget* tile : tiles.window->Live())
        EXPECT_EQ(tile->width(), 40);
}

}  // namespace
