#pragma once
#include "records/grouprecords.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <vector>

// The rows of the request frame, one pending request each: its group, the other party, the
// message and the other party's company. The model keeps its own copies of the requests.
class TRequestListModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kColumns = 4;

    TRequestListModel(int rowHeight, QObject* parent = nullptr);

    // Replaces every row and the four column captions.
    void SetRequests(std::vector<tagEnumApplyParam> requests, const QStringList& captions);
    const std::vector<tagEnumApplyParam>& Requests() const { return rows_; }
    // Rows first .. first + count - 1 leave the list in one change.
    void RemoveRequests(int first, int count);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const QString& Text(const tagEnumApplyParam& r, int column) const;

    int rowHeight_;
    std::vector<tagEnumApplyParam> rows_;
    QStringList captions_;
};
