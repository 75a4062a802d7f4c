/*
 * Holds one page of resource records and a parallel list of ticks, and serves titles, tooltips and
 * check states to a view. SetRows replaces both lists inside a model reset; Toggle and TickAll
 * change ticks only and announce just the check state role.
 */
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
    const tagGroupEnumResourceParam& row = rows_[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole: return row.title;
    case Qt::ToolTipRole: return PlainToolTip(row.title);
    case Qt::CheckStateRole: return Ticked(index.row()) ? Qt::Checked : Qt::Unchecked;
    default: return {};
    }
}

void TResourceListModel::SetRows(std::vector<tagGroupEnumResourceParam> rows)
{
    beginResetModel();
    rows_ = std::move(rows);
    // Ticks are matched to rows by position, so both lists must keep the same length; a refill
    // clears every tick.
    ticked_.assign(rows_.size(), false);
    endResetModel();
}

int TResourceListModel::RowOf(const QString& datumid) const
{
    // The first match wins if an id occurs twice; -1 means not found.
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].datumid == datumid)
            return int(i);
    return -1;
}

void TResourceListModel::Toggle(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    ticked_[size_t(row)] = !ticked_[size_t(row)];
    const QModelIndex at = index(row);
    emit dataChanged(at, at, {Qt::CheckStateRole});
}

void TResourceListModel::TickAll(bool on)
{
    ticked_.assign(rows_.size(), on);
    // An empty list has no first or last index to report.
    if (!rows_.empty())
        emit dataChanged(index(0), index(rowCount() - 1), {Qt::CheckStateRole});
}

QStringList TResourceListModel::TickedIds() const
{
    QStringList ids;
    for (size_t i = 0; i < rows_.size(); ++i)
        if (ticked_[i])
            ids.append(rows_[i].datumid);
    return ids;
}
