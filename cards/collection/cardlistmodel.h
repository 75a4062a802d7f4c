#pragma once
#include "records/cardrecords.h"

#include <QAbstractListModel>
#include <QImage>

#include <functional>
#include <memory>
#include <vector>

// One row of the card collection: the card entry it owns, the thumbnail it shows (null: the
// default one), the number a thumbnail thread's reply names it by, and the multi-select tick.
struct TCardRow {
    std::unique_ptr<tagBrowcard_oParam> entry;
    QImage thumbnail;
    int tag = 0;
    bool wantsThumbnail = false;
    // The logo cache was looked at for the row, and its thumbnail fetched when it had none.
    bool looked = false;
    bool checked = false;
};

// The rows of the collection's list. Each row gets a tag no other row of this model had, so a
// late thumbnail finds its row or nothing, whatever was inserted or removed meanwhile.
class TCardListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    const TCardRow& Row(int row) const { return *rows_[size_t(row)]; }
    TCardRow& Row(int row) { return *rows_[size_t(row)]; }
    int Count() const { return int(rows_.size()); }

    // Takes the entries over; the new rows' tags are returned in order.
    std::vector<int> Append(std::vector<std::unique_ptr<tagBrowcard_oParam>> entries);
    // One row at the top; its tag.
    int InsertAtTop(std::unique_ptr<tagBrowcard_oParam> entry);
    // Removes every row `match` picks; how many went.
    int RemoveIf(const std::function<bool(const tagBrowcard_oParam&)>& match);
    void Clear();

    // -1 when no row has it.
    int FindByCardId(const QString& cardId) const;
    int FindByTag(int tag) const;

    void SetThumbnail(int row, const QImage& thumbnail);
    void SetChecked(int row, bool checked);
    // Repaints a row whose entry was changed in place.
    void EntryChanged(int row);

private:
    std::vector<std::unique_ptr<TCardRow>> rows_;
    int nextTag_ = 0;
};
