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
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
}

void TFixedRowListView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                    const QList<int>& roles)
{
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
}

void TFixedRowListView::paintEvent(QPaintEvent* event)
{
    if (rowsOpaque_) {
        QRegion ground = event->region();
        const QRect area = event->region().boundingRect();
        const int rows = model() ? model()->rowCount(rootIndex()) : 0;
        // The rows' one height gives the first row in the area; a row it misses is only filled
        // before its delegate paints it.
        const QRect first = rows > 0 ? visualRect(model()->index(0, 0, rootIndex())) : QRect();
        const int from = first.height() > 0 ? std::max(0, (area.top() - first.top()) / first.height()) : 0;
        for (int row = from; row < rows; ++row) {
            const QRect r = visualRect(model()->index(row, 0, rootIndex()));
            if (r.top() > area.bottom())
                break;
            ground -= r;
        }
        if (!ground.isEmpty()) {
            QPainter painter(viewport());
            const QBrush brush = viewport()->palette().brush(viewport()->backgroundRole());
            for (const QRect& r : ground)
                painter.fillRect(r, brush);
        }
    }
    QListView::paintEvent(event);
}
