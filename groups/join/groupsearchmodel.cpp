/*
 * Keeps the found groups as owned records and serves them by row number.
 */
#include "groups/join/groupsearchmodel.h"

#include "core/text/outsidetext.h"

void TGroupSearchModel::SetRows(std::vector<std::unique_ptr<tagSearchGroupParam>> rows)
{
    beginResetModel();
    // The old records are freed here, so a pointer obtained from Record() must not be kept across
    // a new search.
    rows_ = std::move(rows);
    endResetModel();
}

int TGroupSearchModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant TGroupSearchModel::data(const QModelIndex& index, int role) const
{
    // An invalid index has row -1, for which Record() returns null.
    const tagSearchGroupParam* r = Record(index.row());
    if (!r || !index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return r->groupno;
    if (role == Qt::ToolTipRole)
        return PlainToolTip(r->groupname);
    return {};
}

const tagSearchGroupParam* TGroupSearchModel::Record(int row) const
{
    return row >= 0 && row < int(rows_.size()) ? rows_[size_t(row)].get() : nullptr;
}
