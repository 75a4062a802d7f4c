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

}  // namespace
