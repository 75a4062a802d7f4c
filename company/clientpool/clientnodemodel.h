#pragma once
#include <QAbstractListModel>

#include <vector>

struct TClientNode;

// The rows of a client-pool list: nodes owned elsewhere (the list's page or the browser's
// tree), each with its check mark. Whoever frees a node empties the model first.
class TClientNodeModel final : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Replaces every row; all unchecked.
    void SetNodes(std::vector<TClientNode*> nodes);
    void Clear() { SetNodes({}); }
    // Null for a row that does not exist.
    TClientNode* Node(int row) const;
    int Count() const { return int(rows_.size()); }
    bool Checked(int row) const;
    // The first checked row, or -1.
    int FirstChecked() const;
    void Changed(int row);

private:
    struct Row {
        TClientNode* node;
        bool checked;
    };
    std::vector<Row> rows_;
};
