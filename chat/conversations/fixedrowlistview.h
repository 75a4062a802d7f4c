#pragma once
#include <QListView>

// A list whose rows all have one height that no data decides. A change of a row's data never
// moves another row, so the list repaints the changed rows instead of laying every row out
// again, which the plain list does on each change and which costs a pass over all rows.
class TFixedRowListView final : public QListView {
public:
    explicit TFixedRowListView(QWidget* parent = nullptr);

protected:
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) override;
};
