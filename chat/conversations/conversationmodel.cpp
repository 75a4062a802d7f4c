#include "chat/conversations/conversationmodel.h"

#include <algorithm>
#include <numeric>

namespace {

// Sorts `order` stably by `before` unless that takes more than `budget` moves; false then, with
// `order` a permutation still.
template <class Before>
bool InsertionSort(std::vector<int>& order, Before before, int budget)
{
    for (size_t i = 1; i < order.size(); ++i) {
        const int row = order[i];
        size_t at = i;
        for (; at > 0 && before(row, order[at - 1]); --at) {
            if (--budget < 0) {
                order[at] = row;
                return false;
            }
            order[at] = order[at - 1];
        }
        order[at] = row;
    }
    return true;
}

}  // namespace

int TConversationModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Count();
}

QVariant TConversationModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= Count())
        return {};
    const TConversationRow& row = Row(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return row.record.name;
    case Qt::CheckStateRole:
        return row.open ? Qt::Checked : Qt::Unchecked;
    default:
        return {};
    }
}

bool TConversationModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole || !index.isValid() || index.row() >= Count())
        return false;
    const bool open = value.toInt() == Qt::Checked;
    TConversationRow& row = Row(index.row());
    if (row.open != open) {
        row.open = open;
        emit dataChanged(index, index, {Qt::CheckStateRole});
    }
    return true;
}

int TConversationModel::PinnedCount() const
{
    int n = 0;
    while (n < Count() && Row(n).rowType < convrow::kConversation)
        ++n;
    return n;
}

int TConversationModel::Append(TConversationRow row)
{
    const int at = Count();
    beginInsertRows({}, at, at);
    if (!byPeer_.contains(row.record.senduserid))
        byPeer_.insert(row.record.senduserid, at);
    rows_.push_back(std::move(row));
    endInsertRows();
    return at;
}

void TConversationModel::Remove(int row)
{
    if (row < 0 || row >= Count())
        return;
    beginRemoveRows({}, row, row);
    rows_.erase(rows_.begin() + row);
    Reindex();
    endRemoveRows();
}

void TConversationModel::Changed(int row)
{
    if (row >= 0 && row < Count())
        emit dataChanged(index(row), index(row));
}

void TConversationModel::Sort()
{
    const auto before = [this](int a, int b) {
        const TConversationRow& x = rows_[size_t(a)];
        const TConversationRow& y = rows_[size_t(b)];
        if (x.rowType != y.rowType)
            return x.rowType < y.rowType;
        return x.record.lasttime > y.record.lasttime;
    };
    std::vector<int> order(rows_.size());
    std::iota(order.begin(), order.end(), 0);
    // A push moves one row up past a few others: an insertion sort compares each row about once.
    // A list far from its order, as on its first load, goes to the merge sort instead.
    if (!InsertionSort(order, before, Count()))
        std::stable_sort(order.begin(), order.end(), before);
    int lo = 0;
    while (lo < Count() && order[size_t(lo)] == lo)
        ++lo;
    if (lo == Count())
        return;
    int hi = Count() - 1;
    while (order[size_t(hi)] == hi)
        --hi;

    // Every row is one height, so a new order within [lo, hi] moves no row's place on screen:
    // those rows are repainted as changed and kept indexes (selection, current, hover) move with
    // their rows. A layout change would make the list lay out all its rows again.
    std::vector<int> newRow(rows_.size());
    std::iota(newRow.begin(), newRow.end(), 0);
    std::vector<TConversationRow> moved;
    moved.reserve(size_t(hi - lo + 1));
    for (int i = lo; i <= hi; ++i) {
        newRow[size_t(order[size_t(i)])] = i;
        moved.push_back(std::move(rows_[size_t(order[size_t(i)])]));
    }
    std::move(moved.begin(), moved.end(), rows_.begin() + lo);
    ReindexRange(lo, hi);
    const QModelIndexList kept = persistentIndexList();
    QModelIndexList after;
    after.reserve(kept.size());
    for (const QModelIndex& i : kept)
        after.append(index(newRow[size_t(i.row())]));
    changePersistentIndexList(kept, after);
    emit dataChanged(index(lo), index(hi));
}

void TConversationModel::ReindexRange(int lo, int hi)
{
    // The rows of [lo, hi] changed places among themselves: entries pointing into the range
    // are stale, those before it still name a peer's first row.
    for (int i = lo; i <= hi; ++i) {
        const auto it = byPeer_.find(rows_[size_t(i)].record.senduserid);
        if (it != byPeer_.end() && *it >= lo)
            byPeer_.erase(it);
    }
    for (int i = lo; i <= hi; ++i)
        if (!byPeer_.contains(rows_[size_t(i)].record.senduserid))
            byPeer_.insert(rows_[size_t(i)].record.senduserid, i);
}

void TConversationModel::Reindex()
{
    byPeer_.clear();
    byPeer_.reserve(Count());
    for (int i = 0; i < Count(); ++i)
        if (!byPeer_.contains(rows_[size_t(i)].record.senduserid))
            byPeer_.insert(rows_[size_t(i)].record.senduserid, i);
}
