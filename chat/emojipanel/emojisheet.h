#pragma once
#include <QPixmap>
#include <QWidget>

// One sheet of emoji pictures, 32 x 32 cells 15 to a row; the first `count` cells hold a
// picture. The cell under the mouse gets a frame, and a click on it reports its index; cells
// past the last picture show no frame and cannot be clicked. The pictures are painted, not
// buttons: the arrows move the framed cell as the mouse does and Space or Enter picks it. The
// keyboard's focus shows as the shared focus frame on that cell (KeepsFocusFrame).
class TEmojiSheet : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCell = 32;
    static constexpr int kColumns = 15;

    explicit TEmojiSheet(QWidget* parent = nullptr);

    // Shows `sheet` (the widget takes its size) with `count` pictures; no hovered cell.
    void SetSheet(const QPixmap& sheet, int count);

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
    QPoint hover_{-1, -1};
    bool focusFrame_ = false;
};
