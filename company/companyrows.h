#pragma once
#include <QAbstractListModel>
#include <QPointer>
#include <QString>

#include <vector>

class TfmBaseP;

// One row of the company page. A row names its company and group by id: the page replaces
// its records (a reload, a company's new group list) while rows live on.
struct TCompanyRow {
    int kind = 0;
    QString companyId;
    QString itemId;  // the fixed group (kinds 0, 4-11) or the discussion group (13)
    QString caption;
    bool administered = false;  // kind 13: the user administers the group
    bool expanded = false;      // kind 12
    int mark = 0;               // kinds 18, 19: the unread mark
    QPointer<QWidget> host;     // the frame's host panel on the right side, made on first selection
    QPointer<TfmBaseP> frame;
};

// The page's rows in list order.
class TCompanyRowModel final : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    int Count() const { return int(rows_.size()); }
    // Null for a row that does not exist.
    TCompanyRow* Row(int row);
    const TCompanyRow* Row(int row) const;
    // The first row of `kind` (any kind when negative) of the company whose item is `itemId`
    // (any item when empty); -1 when none.
    int Find(int kind, const QString& companyId, const QString& itemId = {}) const;

    void Append(std::vector<TCompanyRow> rows);
    void Insert(int at, std::vector<TCompanyRow> rows);
    // Takes `count` rows from `at` out of the list (fewer when the list ends first).
    std::vector<TCompanyRow> Take(int at, int count);
    std::vector<TCompanyRow> TakeAll() { return Take(0, Count()); }
    // Repaints a row after its fields changed.
    void Changed(int row);

private:
    std::vector<TCompanyRow> rows_;
};
