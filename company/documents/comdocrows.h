#pragma once
#include "records/companydocrecords.h"

#include <QAbstractListModel>
#include <QColor>

#include <memory>
#include <vector>

// One row of a document list. The record is shared with the details frame, which may still
// show it after the list was reloaded. Whether its approval record was asked for is kept here:
// an empty `flows` list does not tell "not asked" from "none".
struct TComdocRow {
    std::shared_ptr<tagEnumcompanydocResults> doc;
    bool flowsLoaded = false;
    QString dateText;
    QString statusText;
    QColor statusColour;
};

// The rows of one page of documents.
class TComdocListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // Replaces every row.
    void SetRows(std::vector<TComdocRow> rows);
    void Clear() { SetRows({}); }
    void RemoveRow(int row);
    // Null for a row that does not exist.
    TComdocRow* Row(int row);
    const TComdocRow* Row(int row) const;
    // The row showing document `docid`, or -1.
    int RowOfDoc(const QString& docid) const;
    int Count() const { return int(rows_.size()); }

private:
    std::vector<TComdocRow> rows_;
};
