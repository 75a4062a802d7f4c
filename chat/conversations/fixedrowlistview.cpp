/*
 * Spares a list of equal rows the work Qt's list view does for rows of differing size. A data
 * change repaints without a new layout, and in opaque mode a paint fills the ground only beside
 * the rows. A paint runs in a fixed order: the before-paint call, the ground, the rows, the
 * after-paint call.
 */
#include "chat/conversations/fixedrowlistview.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

TFixedRowListView::TFixedRowListView(QWidget* parent) : QListView(parent)
{
    setViewMode(QListView::ListMode);
    setUniformItemSizes(true);
}

void TFixedRowListView::SetRowsOpaque()
{
    rowsOpaque_ = true;
    // Qt now leaves the viewport unerased before a paint, so paintEvent has to fill what no row
    // covers.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
}

void TFixedRowListView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles)
{
    // Goes past QListView's own version, which would schedule the layout again.
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
}

void TFixedRowListView::paintEvent(QPaintEvent* event)
{
    if (beforePaint_ && model() && model()->rowCount(rootIndex()) > 0) {
        const QRect shown = viewport()->rect();
        const QModelIndex top = indexAt(shown.topLeft());
        const QModelIndex bottom = indexAt(shown.bottomLeft());
        // No row at the bottom edge means the list ends above it, so the last row stands in.
        if (top.isValid())
            beforePaint_(top.row(), bottom.isValid() ? bottom.row() : model()->rowCount(rootIndex()) - 1);
    }
    if (rowsOpaque_) {
        QRegion ground = event->region();
        ground -= RowsIn(event->region().boundingRect());
        if (!ground.isEmpty()) {
            QPainter painter(viewport());
            const QBrush brush = viewport()->palette().brush(viewport()->backgroundRole());
            for (const QRect& r : ground)
                painter.fillRect(r, brush);
        }
    }
    QListView::paintEvent(event);
    if (afterPaint_)
        afterPaint_();
}

QRegion TFixedRowListView::RowsIn(const QRect& area) const
{
    const int rows = model() ? model()->rowCount(rootIndex()) : 0;
    if (rows <= 0)
        return {};
    const auto rect = [&](int row) { return visualRect(model()->index(row, 0, rootIndex())); };
    // The rows' one height gives the rows in the area; a row it misses is only filled before
    // its delegate paints it.
    const QRect first = rect(0);
    const int height = first.height();
    if (height <= 0)
        return {};
    // With rows 60 high and the first at -120, an area from 30 to 200 gives rows (30 + 120) / 60 =
    // 2 to (200 + 120) / 60 = 5.
    const int from = std::clamp((area.top() - first.top()) / height, 0, rows - 1);
    const int to = std::clamp((area.bottom() - first.top()) / height, from, rows - 1);
    const QRect top = rect(from);
    const QRect bottom = rect(to);
    // Rows that follow one another without a gap are one rectangle.
    if (bottom.top() - top.top() == (to - from) * height && top.left() == bottom.left()
        && top.width() == bottom.width())
        return QRegion(top.united(bottom));
    QRegion covered;
    for (int row = from; row < rows; ++row) {
        const QRect r = rect(row);
        if (r.top() > area.bottom())
            break;
        covered += r;
    }
    return covered;
}
