#include "chat/conversations/conversationmodel.h"

#include "core/text/outsidetext.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace {

// Sorts `order` stably by `before`, starting at `from` (the rows before it are in order), unless
// that takes more than `budget` moves; false then, with `order` a permutation still.
template <class Before>
bool InsertionSort(std::vector<int>& order, size_t from, Before before, int budget)
{
    for (size_t i = from; i < order.size(); ++i) {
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
    case Qt::DisplayRole: return BoundedName(ShownName(row));
    case Qt::CheckStateRole: return row.open ? Qt::Checked : Qt::Unchecked;
    default: return {};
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
    std::vector<std::unique_ptr<TConversationRow>> one;
    one.push_back(std::make_unique<TConversationRow>(std::move(row)));
    return Append(std::move(one));
}

int TConversationModel::Append(std::vector<std::unique_ptr<TConversationRow>> rows)
{
    const int first = Count();
    if (rows.empty())
        return first;
    beginInsertRows({}, first, first + int(rows.size()) - 1);
    // A batch takes its room at once; single rows grow the vectors as they go.
    if (rows.size() > 1) {
        rows_.reserve(rows_.size() + rows.size());
        sortKeys_.reserve(rows_.size() + rows.size());
        byPeer_.reserve(Count() + int(rows.size()));
    }
    for (std::unique_ptr<TConversationRow>& row : rows) {
        if (!byPeer_.contains(row->record.senduserid))
            byPeer_.insert(row->record.senduserid, Count());
        sortKeys_.push_back(KeyOf(*row));
        rows_.push_back(std::move(row));
    }
    endInsertRows();
    return first;
}

void TConversationModel::Remove(int row)
{
    if (row < 0 || row >= Count())
        return;
    SignalChangedOutside(0, -1);
    beginRemoveRows({}, row, row);
    rows_.erase(rows_.begin() + row);
    sortKeys_.erase(sortKeys_.begin() + row);
    allKeysStale_ = true;
    Reindex();
    endRemoveRows();
}

void TConversationModel::Changed(int row)
{
    if (row >= 0 && row < Count())
        emit dataChanged(index(row), index(row));
}

void TConversationModel::ChangedBeforeSort(int row)
{
    if (row >= 0 && row < Count())
        changedBeforeSort_.push_back(row);
}

void TConversationModel::SignalChangedOutside(int lo, int hi)
{
    for (const int row : changedBeforeSort_)
        if (row < lo || row > hi)
            Changed(row);
    changedBeforeSort_.clear();
}

void TConversationModel::HoldOrder(bool held)
{
    orderHeld_ = held;
    if (!held && std::exchange(sortOwed_, false))
        Sort();
}

void TConversationModel::Sort()
{
    if (orderHeld_) {
        SignalChangedOutside(0, -1);
        sortOwed_ = true;
        return;
    }
    if (allKeysStale_) {
        for (size_t i = 0; i < rows_.size(); ++i)
            sortKeys_[i] = KeyOf(*rows_[i]);
    } else {
        for (const int row : staleKeys_)
            sortKeys_[size_t(row)] = KeyOf(*rows_[size_t(row)]);
    }
    staleKeys_.clear();
    allKeysStale_ = false;
    const auto before = [this](int a, int b) {
        const SortKey& x = sortKeys_[size_t(a)];
        const SortKey& y = sortKeys_[size_t(b)];
        if (x.rowType != y.rowType)
            return x.rowType < y.rowType;
        return x.lasttime > y.lasttime;
    };
    int lo = 1;
    while (lo < Count() && !before(lo, lo - 1))
        ++lo;
    if (lo >= Count()) {
        SignalChangedOutside(0, -1);
        return;
    }
    std::vector<int>& order = order_;
    order.resize(rows_.size());
    std::iota(order.begin(), order.end(), 0);
    // A push moves one row up past a few others: an insertion sort compares each row about once.
    // A list far from its order, as on its first load, goes to the merge sort instead.
    if (!InsertionSort(order, size_t(lo), before, Count()))
        std::stable_sort(order.begin(), order.end(), before);
    lo = 0;
    while (order[size_t(lo)] == lo)
        ++lo;
    int hi = Count() - 1;
    while (order[size_t(hi)] == hi)
        --hi;

    // Every row is one height, so a new order within [lo, hi] moves no row's place on screen:
    // those rows are repainted as changed and kept indexes (selection, current, hover) move with
    // their rows. A layout change would make the list lay out all its rows again.
    std::vector<int>& newRow = newRow_;
    newRow.resize(size_t(hi - lo + 1));
    for (int i = lo; i <= hi; ++i)
        newRow[size_t(order[size_t(i)] - lo)] = i;
    // Each cycle of the new order is walked once, a row and its key moved along it at a time.
    for (int start = lo; start <= hi; ++start) {
        if (order[size_t(start)] == start)
            continue;
        std::unique_ptr<TConversationRow> first = std::move(rows_[size_t(start)]);
        const SortKey firstKey = sortKeys_[size_t(start)];
        int at = start;
        while (order[size_t(at)] != start) {
            const int from = order[size_t(at)];
            rows_[size_t(at)] = std::move(rows_[size_t(from)]);
            sortKeys_[size_t(at)] = sortKeys_[size_t(from)];
            order[size_t(at)] = at;
            at = from;
        }
        rows_[size_t(at)] = std::move(first);
        sortKeys_[size_t(at)] = firstKey;
        order[size_t(at)] = at;
    }
    ReindexRange(lo, hi);
    QModelIndexList kept;
    QModelIndexList after;
    for (const QModelIndex& i : persistentIndexList()) {
        if (i.row() >= lo && i.row() <= hi) {
            kept.append(i);
            after.append(index(newRow[size_t(i.row() - lo)]));
        }
    }
    changePersistentIndexList(kept, after);
    SignalChangedOutside(lo, hi);
    emit dataChanged(index(lo), index(hi));
}

void TConversationModel::ReindexRange(int lo, int hi)
{
    // The rows of [lo, hi] changed places among themselves: an entry pointing into the range
    // is stale, one before it still names a peer's first row. Walking the range backwards
    // leaves each stale entry at its peer's first row in the range.
    for (int i = hi; i >= lo; --i) {
        const QString& peer = rows_[size_t(i)]->record.senduserid;
        const auto it = byPeer_.find(peer);
        if (it == byPeer_.end())
            byPeer_.insert(peer, i);
        else if (*it >= lo)
            *it = i;
    }
}

void TConversationModel::Reindex()
{
    byPeer_.clear();
    byPeer_.reserve(Count());
    for (int i = 0; i < Count(); ++i)
        if (!byPeer_.contains(rows_[size_t(i)]->record.senduserid))
            byPeer_.insert(rows_[size_t(i)]->record.senduserid, i);
}
