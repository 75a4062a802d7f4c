#pragma once
#include "records/grouprecords.h"

#include <QAbstractListModel>

#include <memory>
#include <vector>

// The groups a search found, in the service's order. The model owns the records; a new
// search replaces them, so no row outlives the search that made it.
class TGroupSearchModel final : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void SetRows(std::vector<std::unique_ptr<tagSearchGroupParam>> rows);
    void Clear() { SetRows({}); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // Null for a row that does not exist.
    const tagSearchGroupParam* Record(int row) const;

private:
    std::vector<std::unique_ptr<tagSearchGroupParam>> rows_;
};
