#include "chat/conversations/conversationmodel.h"

#include <algorithm>
#include <numeric>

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
    std::vector<int> order(rows_.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        const TConversationRow& x = rows_[size_t(a)];
        const TConversationRow& y = rows_[size_t(b)];
        if (x.rowType != y.rowType)
            return x.rowType < y.rowType;
        return x.record.lasttime > y.record.lasttime;
    });
    if (std::is_sorted(order.begin(), order.end()))
        return;

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> newRow(rows_.size());
    std::vector<TConversationRow> sorted;
    sorted.reserve(rows_.size());
    for (size_t i = 0; i < order.size(); ++i) {
        newRow[size_t(order[i])] = int(i);
        sorted.push_back(std::move(rows_[size_t(order[i])]));
    }
    rows_ = std::move(sorted);
    Reindex();
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& i : before)
        after.append(index(newRow[size_t(i.row())]));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TConversationModel::Reindex()
{
    byPeer_.clear();
    byPeer_.reserve(Count());
    for (int i = 0; i < Count(); ++i)
        if (!byPeer_.contains(rows_[size_t(i)].record.senduserid))
            byPeer_.insert(rows_[size_t(i)].record.senduserid, i);
}
