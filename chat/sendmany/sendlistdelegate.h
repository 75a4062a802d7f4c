#pragma once
#include <QStyledItemDelegate>

// The rows of the send-to-many frame's group and member list: a light blue ground when
// selected, the check picture, and the caption cut with "..." to fit the row.
class TSendListDelegate final : public QStyledItemDelegate {
public:
    static constexpr int kRowHeight = 32;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
