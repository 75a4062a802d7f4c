#include "groups/resources/resourcelistmodel.h"

#include "core/text/outsidetext.h"

int TResourceListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant TResourceListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Item& item = rows_[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole: return item.record.title;
    case Qt::ToolTipRole: return PlainToolTip(item.record.title);
    case Qt::CheckStateRole: return item.ticked ? Qt::Checked : Qt::Unchecked;
    default: return {};
    }
}

void TResourceListModel::SetRows(std::vector<tagGroupEnumResourceParam> rows)
{
    beginResetModel();
    rows_.clear();
    rows_.reserve(rows.size());
    for (auto& r : rows)
        rows_.push_back({std::move(r), false});
    endResetModel();
}

int TResourceListModel::RowOf(const QString& datumid) const
{
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].record.datumid == datumid)
            return int(i);
    return -1;
}

void TResourceListModel::Toggle(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    rows_[size_t(row)].ticked = !rows_[size_t(row)].ticked;
    const QModelIndex at = index(row);
    emit dataChanged(at, at, {Qt::CheckStateRole});
}

void TResourceListModel::TickAll(bool on)
{
    for (Item& item : rows_)
        item.ticked = on;
    if (!rows_.empty())
        emit dataChanged(index(0), index(rowCount() - 1), {Qt::CheckStateRole});
}

QStringList TResourceListModel::TickedIds() const
{
    QStringList ids;
    for (const Item& item : rows_)
        if (item.ticked)
            ids.append(item.record.datumid);
    return ids;
}
