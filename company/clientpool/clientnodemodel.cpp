/*
 * Presents a flat list of borrowed nodes to a view and keeps a check mark beside each. Row numbers
 * are checked in Node, which the other methods ask before they index the rows. Replacing the nodes
 * resets the model, so earlier marks are lost.
 */
#include "company/clientpool/clientnodemodel.h"

#include "company/clientpool/clientnode.h"

int TClientNodeModel::rowCount(const QModelIndex& parent) const
{
    // A list's rows have no children, so a valid parent has none.
    return parent.isValid() ? 0 : Count();
}

QVariant TClientNodeModel::data(const QModelIndex& index, int role) const
{
    const TClientNode* node = Node(index.row());
    // An invalid index has row -1, for which Node returns null.
    if (!node || index.column() != 0)
        return {};
    switch (role) {
    case Qt::DisplayRole: return node->Name();
    case Qt::CheckStateRole: return rows_[size_t(index.row())].checked ? Qt::Checked : Qt::Unchecked;
    default: return {};
    }
}

bool TClientNodeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole || !Node(index.row()))
        return false;
    const bool on = value.toInt() == Qt::Checked;
    Row& row = rows_[size_t(index.row())];
    // Setting the mark a row already has still succeeds, but signals nothing.
    if (row.checked != on) {
        row.checked = on;
        emit dataChanged(index, index, {Qt::CheckStateRole});
    }
    return true;
}

Qt::ItemFlags TClientNodeModel::flags(const QModelIndex& index) const
{
    // The marks change only through the list's own click handling, never by the delegate.
    return Node(index.row()) ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

void TClientNodeModel::SetNodes(std::vector<TClientNode*> nodes)
{
    beginResetModel();
    rows_.clear();
    rows_.reserve(nodes.size());
    for (TClientNode* n : nodes)
        rows_.push_back({n, false});
    endResetModel();
}

TClientNode* TClientNodeModel::Node(int row) const
{
    return row >= 0 && row < Count() ? rows_[size_t(row)].node : nullptr;
}

bool TClientNodeModel::Checked(int row) const
{
    return Node(row) && rows_[size_t(row)].checked;
}

int TClientNodeModel::FirstChecked() const
{
    for (int row = 0; row < Count(); ++row)
        if (rows_[size_t(row)].checked)
            return row;
    return -1;
}

void TClientNodeModel::Changed(int row)
{
    // No roles are named, which tells views that any of them may have changed.
    if (Node(row))
        emit dataChanged(index(row), index(row));
}
