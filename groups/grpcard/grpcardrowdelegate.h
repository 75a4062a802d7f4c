#pragma once
#include <QColor>
#include <QPixmap>
#include <QStyledItemDelegate>

// Paints a row of the group card choice: the background (under the mouse, selected, plain), a
// radio picture that shows the tick, the card's name, and a line along the bottom.
class TGrpCardRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 36;
    static constexpr int kRadioLeft = 12;
    static constexpr int kTextLeft = 40;
    static constexpr QColor kHot{235, 245, 255};
    static constexpr QColor kSelected{213, 234, 255};
    static constexpr QColor kBottomLine{237, 228, 224};

    explicit TGrpCardRowDelegate(QObject* parent);

    void SetHotRow(int row) { hotRow_ = row; }
    int HotRow() const { return hotRow_; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QPixmap radioOn_;
    QPixmap radioOff_;
    int hotRow_ = -1;
};
