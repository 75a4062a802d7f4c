#pragma once
#include <QColor>
#include <QWidget>

#include <array>

class QPainter;

// A grid of 6 x 4 colour squares. Square 0 holds a custom colour, marked with three dots (its tool
// tip says "more colours") and chosen in the colour dialog when clicked; the chosen colour is
// Color. The right button can be
// dragged over the squares. Keys: Space/Right, Left, Up, Down (wrapping through the grid),
// Home, End; Enter on square 0 chooses its colour; B and F raise OnClick.
class TqoColorGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int kNumXSquares = 6;
    static constexpr int kNumYSquares = 4;
    static constexpr int kSquares = kNumXSquares * kNumYSquares;

    explicit TqoColorGrid(QWidget* parent = nullptr);

    // The colour of the selected square.
    QColor GetColor() const { return palette_[selection_]; }
    // Selects the first of squares 1-23 with exactly that colour, else puts it into square 0
    // and selects that. Raises nothing.
    void SetColor(const QColor& colour);

    int Selection() const { return selection_; }
    // A new selection other than square 0 raises OnChange. Values outside 0-23 are ignored.
    void SetSelection(int square);

    QColor PaletteEntry(int square) const { return palette_.at(square); }
    QSize CellSize() const { return {cellXSize_, cellYSize_}; }
    // The square under a point; points outside are taken at the nearest edge.
    int SquareFromPos(QPoint pos) const;

    bool TabStop() const { return focusPolicy() != Qt::NoFocus; }
    void SetTabStop(bool on);

    // The colour of the dots on a custom colour: per channel 0 where it is 128 or more, else 255.
    static QColor ContrastColor(const QColor& colour);

signals:
    void OnChange();
    void OnClick();

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void FitToSquares();
    void ChooseCustomColor();
    void PaintMoreColoursMark(QPainter& p) const;
    QRect SquareRect(int square) const;

    std::array<QColor, kSquares> palette_;
    int selection_ = 0;
    int cellXSize_ = 0;
    int cellYSize_ = 0;
    Qt::MouseButton button_ = Qt::NoButton;
    bool buttonDown_ = false;
};
