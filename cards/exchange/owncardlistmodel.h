#pragma once
#include "records/cardrecords.h"

#include <QAbstractListModel>

#include <vector>

// The user's own cards as the my-cards page lists them: the default card first, its caption
// marked, the others in the service's order. Each row keeps its card record, whose cardxml
// caches the card once it was downloaded.
class TOwnCardListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // Replaces the rows by `cards`; the card whose id is `defaultId` goes first with `suffix`
    // after its name.
    void Fill(std::vector<tagEnumcard_sParam> cards, const QString& defaultId, const QString& suffix);
    void Clear();

    int Count() const { return int(rows_.size()); }
    const tagEnumcard_sParam& Card(int row) const { return rows_[size_t(row)].card; }
    // Keeps the downloaded card with its row.
    void CacheCard(int row, const QString& xml, int cardtype);
    // -1 when no row has it.
    int FindByCardId(const QString& cardId) const;

private:
    struct Row {
        tagEnumcard_sParam card;
        bool isDefault = false;
    };
    std::vector<Row> rows_;
    QString suffix_;
};
