#pragma once
#include "shell/base/painteditems.h"

#include <QPixmap>
#include <QStringList>
#include <QWidget>

// One sheet of emoji pictures, 32 x 32 cells 15 to a row; the first `count` cells hold a
// picture. The cell under the mouse gets a frame, and a click on it reports its index; cells
// past the last picture show no frame and cannot be clicked. The pictures are painted, not
// buttons: the arrows move the framed cell as the mouse does and Space or Enter picks it. The
// keyboard's focus shows as the shared focus frame on that cell (KeepsFocusFrame). A screen reader
// meets the sheet as a list with one item per picture, named by its emoji.
class TEmojiSheet : public QWidget, public IPaintedItems {
    Q_OBJECT
public:
    static constexpr int kCell = 32;
    static constexpr int kColumns = 15;

    explicit TEmojiSheet(QWidget* parent = nullptr);

    // Shows `sheet` (the widget takes its size) with `count` pictures, whose emoji are `keys`
    // in cell order; no hovered cell.
    void SetSheet(const QPixmap& sheet, int count, const QStringList& keys);

    int PaintedItemCount() const override { return count_; }
    QString PaintedItemName(int index) const override;
    QRect PaintedItemRect(int index) const override { return CellRect({index % kColumns, index / kColumns}); }
    int CurrentPaintedItem() const override;

    // The hovered cell (column, row) as the last mouse move left it; (-1, -1) when none.
    QPoint HoverCell() const { return hover_; }
    // Whether the hovered cell holds a picture, so it shows a frame and can be clicked.
    bool HoverFrameVisible() const;

signals:
    void Picked(int index);
    // The arrows moved the framed cell to `cell` (the sheet's coordinates), for the owner to
    // scroll it into view.
    void CurrentMoved(const QRect& cell);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void HoverAt(QPoint pos);
    void MoveTo(int index);
    QRect CellRect(QPoint cell) const { return {cell.x() * kCell, cell.y() * kCell, kCell, kCell}; }

    QPixmap sheet_;
    int count_ = 0;
    QStringList keys_;
    QPoint hover_{-1, -1};
    bool focusFrame_ = false;
};
