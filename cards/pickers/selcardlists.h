#pragma once
#include "records/cardrecords.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>

#include <memory>
#include <vector>

// The folder rows of the card picker; each row owns its folder record.
class TFolderListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void SetFolders(std::vector<std::unique_ptr<tagEnumfoldParam>> folders);
    void Clear() { SetFolders({}); }
    const tagEnumfoldParam& Folder(int row) const { return *folders_[row]; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<std::unique_ptr<tagEnumfoldParam>> folders_;
};

// One page of cards with their tick boxes; each row owns its card record.
class TCardPickModel final : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    // `ticked` tells, per card, whether its box starts ticked.
    void SetCards(std::vector<std::unique_ptr<tagBrowcard_oParam>> cards, const std::vector<bool>& ticked);
    void Clear() { SetCards({}, {}); }
    const tagBrowcard_oParam& Card(int row) const { return *cards_[row]; }
    bool Ticked(int row) const { return ticked_[row]; }
    void SetTicked(int row, bool ticked);
    void Toggle(int row) { SetTicked(row, !ticked_[row]); }
    void TickAll(bool ticked);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<std::unique_ptr<tagBrowcard_oParam>> cards_;
    std::vector<bool> ticked_;
};

// Paints a picker row: the selection or white fill, a light grid line under it, the tick box
// when the row has one (Qt::CheckStateRole), and the caption shortened to the room left.
class TPickRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    TPickRowDelegate(QColor selected, QObject* parent);

    static constexpr int kRowHeight = 34;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QColor selected_;
    QPixmap boxOff_;
    QPixmap boxOn_;
};
