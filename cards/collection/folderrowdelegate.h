#pragma once
#include <QStyledItemDelegate>

// Paints a folder row of the collection's folder panel: the caption, shortened with "...",
// on the selection colour or the list's white.
class TFolderRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 33;
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
