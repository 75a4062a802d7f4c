#pragma once
#include <QList>
#include <QObject>

#include <functional>
#include <map>

class QScrollArea;
class QWidget;

// The widgets of a long list of equal rows laid on a box inside a scroll area, made only for
// what is shown: the rows in view, a line either side (where Tab and the arrows go next), or a
// page either side where asked, and the row that holds the focus. The others are made as they are scrolled to and dropped once they are
// out of reach, so a list of ten thousand costs what a screenful costs. The box may lie anywhere
// inside the scroll area's content; it follows the box as the content above it grows or shrinks.
// In a list of one column the rows made keep their left edge and height and reach the box's right
// edge as its width changes (a scroll bar coming or going); the maker places each row it makes so.
//
// The rows made join the Tab chain after the anchor, in row order, so Tab (and the arrows of
// buttons, which go as Tab does) walks on through every row: the scroll area brings each stop
// into view, and the row after it is made as it comes near.
class TRowWindow final : public QObject {
public:
    // Where the rows lie on the box: `columns` to a line, lines `rowStep` apart from `top`.
    struct Shape {
        int columns = 1;
        int rowStep = 0;
        int top = 0;
    };
    // Makes row `index`'s widget on the box, placed and ready to show.
    using Maker = std::function<QWidget*(int index)>;

    TRowWindow(QScrollArea* scroll, QWidget* box, Shape shape, Maker make);

    // The stop Tab leaves for the first row made; without one the rows keep their own order.
    void SetAnchor(QWidget* anchor) { anchor_ = anchor; }
    // The controls of a row's widget that Tab stops at, in order (the row itself else).
    void SetStops(std::function<QList<QWidget*>(QWidget* row)> stops) { stops_ = std::move(stops); }
    // The height the view is taken to have while it has none yet (before its first layout); the
    // scroll area's own height else.
    void SetViewFloor(int height) { viewFloor_ = height; }
    // Keeps the rows a page above and below the view too, so a Page Up or Down and a click on a
    // row just out of view find it made.
    void SetPageEitherSide(bool on) { pageEitherSide_ = on; }

    // Lays the rows anew: the caller moves the widgets that exist to their new places.
    void SetShape(Shape shape);
    // Drops every row's widget and shows `count` rows from the first.
    void Reset(int count);
    // The list now has `count` rows, the first ones as they were (rows were added at its end).
    void Grow(int count);
    // `count` rows were put in before row `index`: the widgets of the rows from there on belong to
    // the rows `count` further down, and the caller moves them to their new places (LiveRows).
    void Insert(int index, int count);
    // Takes row `index` out and closes the rows after it up. Its widget goes once the event under
    // way is done, as that may be the click on it that asked; the focus it held goes to the row
    // that takes its place, else to the one before.
    void Remove(int index);
    // Makes the rows now in reach and drops the others, for the view or the box having moved.
    void Update();

    int Count() const { return count_; }
    // The box's height that `count` rows need.
    int BoxHeight() const;
    // Row `index`'s widget while it exists, else null.
    QWidget* At(int index) const;
    // The widgets that exist now, in row order, and their rows.
    QList<QWidget*> Live() const;
    QList<int> LiveRows() const;

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    void LinkRows();

    QScrollArea* scroll_;
    QWidget* box_;
    Shape shape_;
    Maker make_;
    QWidget* anchor_ = nullptr;
    std::function<QList<QWidget*>(QWidget*)> stops_;
    int viewFloor_ = 0;
    bool pageEitherSide_ = false;
    int count_ = 0;
    std::map<int, QWidget*> rows_;  // by row index: the widgets that exist
    QList<QWidget*> watched_;       // the view, the box and the parents between
};
