#include "chat/conversations/fixedrowlistview.h"

TFixedRowListView::TFixedRowListView(QWidget* parent) : QListView(parent)
{
    setViewMode(QListView::ListMode);
    setUniformItemSizes(true);
}

void TFixedRowListView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                    const QList<int>& roles)
{
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
}
