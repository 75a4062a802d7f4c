#pragma once
#include "records/fixedgrouprecords.h"

#include <QAbstractListModel>
#include <QStringList>

#include <vector>

// One page of resources with a tick per row. Rows are kept by value: the list takes the page it
// is given as it is (no copy of its records) and drops it at the next fill.
class TResourceListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void SetRows(std::vector<tagGroupEnumResourceParam> rows);
    void Clear() { SetRows({}); }
    const tagGroupEnumResourceParam& Row(int row) const { return rows_[size_t(row)]; }
    int RowOf(const QString& datumid) const;

    bool Ticked(int row) const { return ticked_[size_t(row)]; }
    void Toggle(int row);
    void TickAll(bool on);
    // The ids of the ticked rows, in row order.
    QStringList TickedIds() const;

private:
    std::vector<tagGroupEnumResourceParam> rows_;
    std::vector<bool> ticked_;
};
