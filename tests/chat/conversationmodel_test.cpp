// The rows of the conversation list after a sort: their order, each peer found at its first
// row, and a kept index following its row.
#include "chat/conversations/conversationmodel.h"
#include "tests/common/casename.h"

#include <QItemSelectionModel>
#include <QPersistentModelIndex>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

struct SortCase {
    const char* name;
    QList<std::pair<QString, std::int64_t>> rows;  // peer and last time, in model order
    QStringList sorted;
};

class ConversationModelSort : public ::testing::TestWithParam<SortCase> {};

TEST_P(ConversationModelSort, RowsPeersAndKeptIndexesFollow)
{
    TConversationModel model;
    TConversationRow pinned;
    pinned.rowType = convrow::kSystem;
    pinned.record.senduserid = QStringLiteral("systemid");
    model.Append(pinned);
    for (const auto& [peer, time] : GetParam().rows) {
        TConversationRow row;
        row.record.senduserid = peer;
        row.record.lasttime = time;
        model.Append(row);
    }
    std::vector<QPersistentModelIndex> kept;
    for (int row = 0; row < model.Count(); ++row)
        kept.emplace_back(model.index(row));

    model.Sort();

    QStringList order;
    for (int row = 0; row < model.Count(); ++row)
        order << model.Row(row).record.senduserid;
    EXPECT_EQ(order, QStringList{"systemid"} + GetParam().sorted);
    for (int row = 0; row < model.Count(); ++row)
        EXPECT_EQ(model.FindRow(order[row]), int(order.indexOf(order[row]))) << order[row].toStdString();
    EXPECT_EQ(model.FindRow(QStringLiteral("nobody")), -1);
    // Each kept index points at the row it pointed at before, wherever that went.
    for (size_t i = 0; i < kept.size(); ++i) {
        const QString peer = i == 0 ? QStringLiteral("systemid") : GetParam().rows[qsizetype(i) - 1].first;
        const std::int64_t time = i == 0 ? 0 : GetParam().rows[qsizetype(i) - 1].second;
        ASSERT_TRUE(kept[i].isValid());
        EXPECT_EQ(model.Row(kept[i].row()).record.senduserid, peer);
        EXPECT_EQ(model.Row(kept[i].row()).record.lasttime, time);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Orders, ConversationModelSort,
    ::testing::Values(
        SortCase{"already in order", {{"a", 30}, {"b", 20}, {"c", 10}}, {"a", "b", "c"}},
        SortCase{"a push moves a row to the top", {{"a", 30}, {"b", 20}, {"c", 40}, {"d", 5}}, {"c", "a", "b", "d"}},
        SortCase{"a row moves down", {{"a", 1}, {"b", 20}, {"c", 10}, {"d", 5}}, {"b", "c", "d", "a"}},
        SortCase{"equal times keep their order", {{"a", 10}, {"b", 10}, {"c", 30}}, {"c", "a", "b"}},
        SortCase{"a peer twice is found at its first row",
                 {{"a", 10}, {"dup", 5}, {"b", 20}, {"dup", 30}},
                 {"dup", "b", "a", "dup"}},
        SortCase{"reversed", {{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}}, {"d", "c", "b", "a"}},
        SortCase{"far from order with equal times",
                 {{"a", 1}, {"b", 2}, {"c", 2}, {"d", 3}, {"e", 4}, {"f", 2}},
                 {"e", "d", "b", "c", "f", "a"}}),
    [](const auto& info) { return testsupport::CaseName(info.param.name); });

// Conversations "a" to "e", newest first.
void AppendFiveRows(TConversationModel& model)
{
    for (const auto& [peer, time] :
         QList<std::pair<QString, std::int64_t>>{{"a", 50}, {"b", 40}, {"c", 30}, {"d", 20}, {"e", 10}}) {
        TConversationRow row;
        row.record.senduserid = peer;
        row.record.lasttime = time;
        model.Append(row);
    }
}

// A push moves a row from below the selected one to the top: the selection and the current
// row stay on their conversations, and the rows that changed places are signalled for repaint.
TEST(ConversationModelSortView, SelectionFollowsItsRowAndMovedRowsAreSignalled)
{
    TConversationModel model;
    AppendFiveRows(model);
    QItemSelectionModel selection(&model);
    selection.setCurrentIndex(model.index(1), QItemSelectionModel::ClearAndSelect);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    model.Row(3).record.lasttime = 60;  // "d"
    model.Sort();

    EXPECT_EQ(model.Row(0).record.senduserid, "d");
    const int b = model.FindRow(QStringLiteral("b"));
    EXPECT_EQ(b, 2);
    EXPECT_EQ(selection.currentIndex().row(), b);
    EXPECT_TRUE(selection.isRowSelected(b));
    EXPECT_EQ(selection.selectedRows().size(), 1);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].value<QModelIndex>().row(), 0);
    EXPECT_EQ(changed[0][1].value<QModelIndex>().row(), 3);
    EXPECT_EQ(model.Row(4).record.senduserid, "e");
}

// Rows changed before a sort are repainted once: with the rows the sort moves, or alone where
// it moves none of them; a removal before the sort repaints them at once.
TEST(ConversationModelSortView, RowsChangedBeforeTheSortAreSignalledOnce)
{
    const struct {
        const char* why;
        std::vector<std::pair<int, std::int64_t>> changed;  // row and its new time, in order
        bool removeLast;
        std::vector<std::pair<int, int>> signalled;  // first and last row of each signal
    } cases[] = {
        {"a row moved to the top", {{3, 60}}, false, {{0, 3}}},
        {"the top row stays on top", {{0, 55}}, false, {{0, 0}}},
        {"a row below the moved ones", {{4, 10}, {2, 60}}, false, {{4, 4}, {0, 2}}},
        {"no row moves", {{1, 40}, {3, 20}}, false, {{1, 1}, {3, 3}}},
        {"the last row removed first", {{1, 60}}, true, {{1, 1}, {0, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TConversationModel model;
        AppendFiveRows(model);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        for (const auto& [row, time] : c.changed) {
            model.Row(row).record.lasttime = time;
            model.ChangedBeforeSort(row);
        }
        EXPECT_EQ(changed.size(), 0);
        if (c.removeLast)
            model.Remove(model.Count() - 1);
        model.Sort();
        std::vector<std::pair<int, int>> signalled;
        for (const QList<QVariant>& s : changed)
            signalled.emplace_back(s[0].value<QModelIndex>().row(), s[1].value<QModelIndex>().row());
        EXPECT_EQ(signalled, c.signalled);
    }
}

// The sort keeps each row's key between sorts: rows changed through Row(), appended or removed
// in between must sort as a sort of the rows as they are now, whichever way they changed.
TEST(ConversationModelSortView, RowsChangedBetweenSortsSortAsTheyAreNow)
{
    struct Kept {
        QString peer;
        int rowType;
        std::int64_t time;
    };
    TConversationModel model;
    // Reads through a const model hand no row out for change.
    const TConversationModel& shown = model;
    std::mt19937 random(7);
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };
    int next = 0;
    const auto append = [&] {
        TConversationRow row;
        row.record.senduserid = QStringLiteral("p%1").arg(next++);
        row.record.lasttime = pick(50);
        row.rowType = pick(8) == 0 ? convrow::kSystem : convrow::kConversation;
        model.Append(row);
    };
    for (int i = 0; i < 12; ++i)
        append();
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        switch (pick(6)) {
        case 0: append(); break;
        case 1:
            // A row changed, then one removed, maybe above it.
            model.Row(pick(model.Count())).record.lasttime = pick(50);
            if (model.Count() > 2)
                model.Remove(pick(model.Count()));
            break;
        case 2:
            // More changes than rows, each a read through Row() but the last.
            for (int i = 0; i <= model.Count(); ++i)
                model.Row(pick(model.Count())).cardIdCopy.clear();
            model.Row(pick(model.Count())).record.lasttime = pick(50);
            break;
        default:
            for (int i = pick(3); i >= 0; --i)
                model.Row(pick(model.Count())).record.lasttime = pick(50);
        }
        std::vector<Kept> expected;
        for (int row = 0; row < model.Count(); ++row)
            expected.push_back(
                {shown.Row(row).record.senduserid, shown.Row(row).rowType, shown.Row(row).record.lasttime});
        std::stable_sort(expected.begin(), expected.end(), [](const Kept& a, const Kept& b) {
            return a.rowType != b.rowType ? a.rowType < b.rowType : a.time > b.time;
        });
        model.Sort();
        for (int row = 0; row < model.Count(); ++row) {
            ASSERT_EQ(shown.Row(row).record.senduserid, expected[size_t(row)].peer) << row;
            ASSERT_EQ(model.FindRow(expected[size_t(row)].peer), row);
        }
    }
}

}  // namespace
