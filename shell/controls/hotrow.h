#pragma once
#include <QObject>
#include <QPersistentModelIndex>

class QAbstractItemView;
class QPoint;

// The row of an item view under the mouse (its hot row), and the spot of that row the mouse is
// on where rows have parts of their own (a name link, an icon, a button; 0 where they have none).
// Repaints only the rows whose look changes: the old and the new hot row, or the hot row alone
// when only the spot moved. Its owner feeds it from the view's mouse moves and leave (as
// TViewportClicks hands them on), or lets it follow the mouse by itself. Lives as long as the
// view's viewport.
class THotRow final : public QObject {
    Q_OBJECT
public:
    explicit THotRow(QAbstractItemView* view);

    // The view's own hot row (the first one made for it), made now when it has none.
    static THotRow* Of(QAbstractItemView* view);

    // Follows the mouse by itself: a move makes the row under it hot (spot 0), leaving the view
    // makes no row hot.
    void Follow();

    // Makes `index` the hot row with `spot`; true when either changed.
    bool Set(const QModelIndex& index, int spot = 0);
    // Makes the row under `pos` (viewport coordinates) hot, spot 0.
    bool Track(const QPoint& pos);
    // No row is hot; the spot becomes `spot`.
    bool Clear(int spot = 0);

    QModelIndex Index() const { return hot_; }
    // The hot row's number, -1 when none is.
    int Row() const { return hot_.isValid() ? hot_.row() : -1; }
    int Spot() const { return spot_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QAbstractItemView* view_;
    QPersistentModelIndex hot_;
    int spot_ = 0;
};
