/*
 * Keeps a list's rows in a vector and announces each replacement or removal, so that attached
 * views and their selection follow. Row numbers are checked at the door: one out of range gives
 * null or changes nothing.
 */
#include "company/documents/comdocrows.h"

#include "core/text/outsidetext.h"

int TComdocListModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat, so an existing row has no children.
    return parent.isValid() ? 0 : Count();
}

QVariant TComdocListModel::data(const QModelIndex& index, int role) const
{
    const TComdocRow* row = Row(index.row());
    if (!row || !index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole: return row->doc->upload101;
    case Qt::ToolTipRole: return PlainToolTip(row->doc->doctypename + QStringLiteral(" : ") + row->doc->remark);
    default: return {};
    }
}

void TComdocListModel::SetRows(std::vector<TComdocRow> rows)
{
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

void TComdocListModel::RemoveRow(int row)
{
    // RowOfDoc's -1 may be passed straight in and removes nothing.
    if (row < 0 || row >= Count())
        return;
    // First and last are both inclusive, so the same number twice means one row.
    beginRemoveRows({}, row, row);
    rows_.erase(rows_.begin() + row);
    endRemoveRows();
}

TComdocRow* TComdocListModel::Row(int row)
{
    return row >= 0 && row < Count() ? &rows_[size_t(row)] : nullptr;
}

const TComdocRow* TComdocListModel::Row(int row) const
{
    return row >= 0 && row < Count() ? &rows_[size_t(row)] : nullptr;
}

int TComdocListModel::RowOfDoc(const QString& docid) const
{
    for (int i = 0; i < Count(); ++i)
        if (rows_[size_t(i)].doc->docid == docid)
            return i;
    return -1;
}
