/*
 * Serves pending requests as a read-only table. Text() is the one place that ties columns to
 * record fields, so a cell and its tooltip show the same field. Row numbers match positions in
 * Requests() until the next SetRequests() or RemoveRequests().
 */
#include "groups/join/requestlistmodel.h"

#include "core/text/outsidetext.h"

#include <QSize>

TRequestListModel::TRequestListModel(int rowHeight, QObject* parent)
    : QAbstractTableModel(parent), rowHeight_(rowHeight)
{}

void TRequestListModel::SetRequests(std::vector<tagEnumApplyParam> requests, const QStringList& captions)
{
    beginResetModel();
    rows_ = std::move(requests);
    captions_ = captions;
    endResetModel();
    emit headerDataChanged(Qt::Horizontal, 0, kColumns - 1);
}

void TRequestListModel::RemoveRequests(int first, int count)
{
    // A range that does not fit is ignored as a whole, not trimmed: of 5 rows, first 3 with count
    // 3 removes nothing.
    if (first < 0 || count <= 0 || first + count > int(rows_.size()))
        return;
    // Every row going is a reset: the view drops its rows at once instead of moving them.
    if (count == int(rows_.size())) {
        beginResetModel();
        rows_.clear();
        endResetModel();
        return;
    }
    // Qt wants the last row inclusive, erase() the position after it: first 2 and count 3 give
    // rows 2 to 4 here and iterators 2 and 5 below.
    beginRemoveRows({}, first, first + count - 1);
    rows_.erase(rows_.begin() + first, rows_.begin() + first + count);
    endRemoveRows();
}

int TRequestListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int TRequestListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

const QString& TRequestListModel::Text(const tagEnumApplyParam& r, int column) const
{
    switch (column) {
    case 0: return r.groupname;
    case 1: return r.peer101;
    case 2: return r.remark;
    default: return r.peer102;
    }
}

QVariant TRequestListModel::data(const QModelIndex& index, int role) const
{
    // Also turns away indexes of another model and rows out of range, so the lookup below needs no
    // check.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const tagEnumApplyParam& r = rows_[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole: return Text(r, index.column());
    case Qt::ToolTipRole: return PlainToolTip(Text(r, index.column()));
    case Qt::SizeHintRole: return QSize(0, rowHeight_);
    default: return {};
    }
}

QVariant TRequestListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Before the first SetRequests() there are no captions, and the header stays without text.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= captions_.size())
        return {};
    return captions_[section];
}
