#pragma once
#include "records/cardrecords.h"

#include <QAbstractListModel>

#include <vector>

// The exchange requests waiting for the user's answer, in the service's order, each shown by
// its sender's name with the card symbol.
class TExRequestListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void Fill(std::vector<tagEnumcard_n_oParam> requests);
    void Clear();

    int Count() const { return int(rows_.size()); }
    const tagEnumcard_n_oParam& Request(int row) const { return rows_[size_t(row)]; }
    // -1 when no row has it.
    int FindByCardId(const QString& cardId) const;

private:
    std::vector<tagEnumcard_n_oParam> rows_;
};
