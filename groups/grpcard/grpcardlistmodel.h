#pragma once
#include "records/cardrecords.h"

#include <QAbstractListModel>

#include <vector>

// A row of the group card choice: one of the user's own cards, its XML once downloaded, and
// whether it is the ticked one.
struct TGrpCardRow {
    tagEnumcard_sParam card;  // cardxml: empty until downloaded
    bool ticked = false;
};

// The user's own cards, one row each in reply order. At most one row is ticked.
class TGrpCardListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int TickedRole = Qt::UserRole + 1;

    using QAbstractListModel::QAbstractListModel;

    void Reset(std::vector<tagEnumcard_sParam> cards);
    int Count() const { return int(rows_.size()); }
    const TGrpCardRow* Row(int row) const;
    int RowOf(const QString& cardid) const;
    // Ticks `row` and clears the tick of every other row; a row outside the list clears none.
    void Tick(int row);
    int TickedRow() const;
    void SetCard(int row, const QString& xml, int cardType);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<TGrpCardRow> rows_;
};
