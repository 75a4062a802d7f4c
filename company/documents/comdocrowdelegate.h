#pragma once
#include "shell/controls/controlcolours.h"

#include <QColor>
#include <QFont>
#include <QStyledItemDelegate>

#include <functional>

class TComdocListModel;

// Paints the document rows, 60 pixels each: the hot or selected frame or a plain white row with
// its bottom line; the initiator's name over "type : reason" on the left, the status in its
// colour over the date on the right.
class TComdocRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 60;
    static constexpr int kTextLeft = 20;
    static constexpr int kRightMargin = 20;
    static constexpr int kTopLine = 12;
    static constexpr int kBottomLine = 33;
    // The right column is at least this wide; it grows to a longer status or date.
    static constexpr int kColumnWidth = 90;
    static constexpr QColor kHotOuter{157, 190, 210};
    static constexpr QColor kHotInner{240, 246, 251};
    static constexpr QColor kSelectedInner{208, 231, 246};
    static constexpr QColor kLineColour{229, 233, 237};
    static constexpr QColor kTextColour{49, 51, 53};
    static constexpr QColor kGreyText = kSecondaryTextColour;

    // `isHot` tells whether a row is the one under the mouse.
    TComdocRowDelegate(const TComdocListModel& model, std::function<bool(const QModelIndex&)> isHot, QObject* parent);

    const QFont& Font() const { return font_; }
    // The width of the right column of a row: its status and date texts, at least kColumnWidth.
    int ColumnWidth(const QString& status, const QString& date) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const TComdocListModel& model_;
    std::function<bool(const QModelIndex&)> isHot_;
    QFont font_;
};
