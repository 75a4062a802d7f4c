/*
 * Holds the card rows behind a Qt list view and announces each change to attached views. Rows are
 * heap objects owned by the model, so inserting or removing others shifts a row's index but not
 * its address. A running counter tags new rows, and a tag finds its row again after indexes have
 * shifted.
 */
#include "cards/collection/cardlistmodel.h"

#include "core/text/outsidetext.h"

int TCardListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Count();
}

QVariant TCardListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= Count())
        return {};
    const tagBrowcard_oParam& e = *Row(index.row()).entry;
    switch (role) {
    case Qt::DisplayRole: return e.name101;
    case Qt::ToolTipRole:
        return PlainToolTip(e.company102.isEmpty() ? e.name101 : e.name101 + QLatin1Char('\n') + e.company102);
    case Qt::CheckStateRole: return Row(index.row()).checked ? Qt::Checked : Qt::Unchecked;
    default: return {};
    }
}

std::vector<int> TCardListModel::Append(std::vector<std::unique_ptr<tagBrowcard_oParam>> entries)
{
    std::vector<int> tags;
    if (entries.empty())
        return tags;
    // Qt wants the inclusive last row: 2 entries added to 3 rows announce 3 to 4. An empty batch
    // would give a last row before the first, hence the early return.
    beginInsertRows({}, Count(), Count() + int(entries.size()) - 1);
    for (auto& e : entries) {
        auto row = std::make_unique<TCardRow>();
        row->entry = std::move(e);
        // Incremented before use, so tags start at 1 and the default 0 matches no row in the
        // model.
        row->tag = ++nextTag_;
        tags.push_back(row->tag);
        rows_.push_back(std::move(row));
    }
    endInsertRows();
    return tags;
}

int TCardListModel::InsertAtTop(std::unique_ptr<tagBrowcard_oParam> entry)
{
    beginInsertRows({}, 0, 0);
    auto row = std::make_unique<TCardRow>();
    row->entry = std::move(entry);
    row->tag = ++nextTag_;
    // Copied out now because the row pointer is empty once moved into the list.
    const int tag = row->tag;
    rows_.insert(rows_.begin(), std::move(row));
    endInsertRows();
    return tag;
}

int TCardListModel::RemoveIf(const std::function<bool(const tagBrowcard_oParam&)>& match)
{
    int removed = 0;
    // Runs from the end so that an erase shifts only rows already tested.
    for (int i = Count() - 1; i >= 0; --i) {
        if (!match(*rows_[size_t(i)]->entry))
            continue;
        beginRemoveRows({}, i, i);
        rows_.erase(rows_.begin() + i);
        endRemoveRows();
        ++removed;
    }
    return removed;
}

void TCardListModel::Clear()
{
    if (rows_.empty())
        return;
    beginResetModel();
    // The tag counter is not reset, so a tag from before the clear cannot match a later row.
    rows_.clear();
    endResetModel();
}

int TCardListModel::FindByCardId(const QString& cardId) const
{
    for (int i = 0; i < Count(); ++i)
        if (rows_[size_t(i)]->entry->cardid == cardId)
            return i;
    return -1;
}

int TCardListModel::FindByTag(int tag) const
{
    for (int i = 0; i < Count(); ++i)
        if (rows_[size_t(i)]->tag == tag)
            return i;
    return -1;
}

void TCardListModel::SetThumbnail(int row, const QImage& thumbnail)
{
    // Row does no range check; the caller must pass an index below Count().
    Row(row).thumbnail = thumbnail;
    EntryChanged(row);
}

void TCardListModel::SetChecked(int row, bool checked)
{
    Row(row).checked = checked;
    EntryChanged(row);
}

void TCardListModel::EntryChanged(int row)
{
    const QModelIndex i = index(row);
    // No roles are listed, which tells views that any of the row's data may have changed.
    emit dataChanged(i, i);
}
