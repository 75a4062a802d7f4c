#include "cards/collection/cardlistview.h"

TCardListView::TCardListView(QWidget* parent) : QListView(parent)
{}

void TCardListView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    // QListView repaints a row it need not move; nothing of it changed. The list never scrolls
    // sideways, so a row is in view when its height is.
    const QRect row = index.isValid() ? visualRect(index) : QRect();
    if (hint == EnsureVisible && row.isValid() && row.top() >= 0 && row.bottom() < viewport()->height())
        return;
    QListView::scrollTo(index, hint);
}

void TCardListView::paintEvent(QPaintEvent* event)
{
    if (beforePaint_ && model() && model()->rowCount() > 0) {
        const QRect shown = viewport()->rect();
        const QModelIndex top = indexAt(shown.topLeft());
        const QModelIndex bottom = indexAt(shown.bottomLeft());
        if (top.isValid())
            beforePaint_(top.row(), bottom.isValid() ? bottom.row() : model()->rowCount() - 1);
    }
    QListView::paintEvent(event);
}
