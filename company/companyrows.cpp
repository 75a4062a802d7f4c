/*
 * Holds the page's rows in one vector and tells attached views of changes. Rows enter through
 * Insert and leave through Take, which wrap the vector change in the begin and end calls that Qt's
 * views rely on. Fields are edited in place through Row(), after which Changed() must be called
 * for the views to follow.
 */
#include "company/companyrows.h"

#include "core/text/readablecaption.h"

#include <iterator>

int TCompanyRowModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Count();
}

QVariant TCompanyRowModel::data(const QModelIndex& index, int role) const
{
    const TCompanyRow* r = Row(index.row());
    if (!r || !index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return r->caption;
    if (role == Qt::AccessibleTextRole)
        return ReadableCaption(r->caption);
    return {};
}

// The pointer leads into the vector's storage, so it must not be kept across Insert or Take.
TCompanyRow* TCompanyRowModel::Row(int row)
{
    return row >= 0 && row < Count() ? &rows_[size_t(row)] : nullptr;
}

const TCompanyRow* TCompanyRowModel::Row(int row) const
{
    return row >= 0 && row < Count() ? &rows_[size_t(row)] : nullptr;
}

int TCompanyRowModel::Find(int kind, const QString& companyId, const QString& itemId) const
{
    for (int i = 0; i < Count(); ++i) {
        const TCompanyRow& r = rows_[size_t(i)];
        if ((kind < 0 || r.kind == kind) && r.companyId == companyId && (itemId.isEmpty() || r.itemId == itemId))
            return i;
    }
    return -1;
}

void TCompanyRowModel::Append(std::vector<TCompanyRow> rows)
{
    Insert(Count(), std::move(rows));
}

void TCompanyRowModel::Insert(int at, std::vector<TCompanyRow> rows)
{
    // An empty batch must stop here: its last row would be at - 1, a range Qt does not accept.
    if (rows.empty() || at < 0 || at > Count())
        return;
    beginInsertRows({}, at, at + int(rows.size()) - 1);
    rows_.insert(rows_.begin() + at, std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    endInsertRows();
}

std::vector<TCompanyRow> TCompanyRowModel::Take(int at, int count)
{
    // With 5 rows, Take(3, 4) gives the last 2; an `at` at or past the end makes count 0 or less
    // and takes nothing.
    count = std::min(count, Count() - at);
    if (at < 0 || count <= 0)
        return {};
    beginRemoveRows({}, at, at + count - 1);
    const auto first = rows_.begin() + at;
    std::vector<TCompanyRow> taken(std::make_move_iterator(first), std::make_move_iterator(first + count));
    rows_.erase(first, first + count);
    endRemoveRows();
    return taken;
}

void TCompanyRowModel::Changed(int row)
{
    if (Row(row))
        emit dataChanged(index(row), index(row));
}
