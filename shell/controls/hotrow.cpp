/*
 * Holds the hot index with its spot and turns a change of either into row repaints. Track and
 * Clear both end in Set, whether the owner calls them or, after Follow, the event filter does.
 */
#include "shell/controls/hotrow.h"

#include <QAbstractItemView>
#include <QMouseEvent>

THotRow::THotRow(QAbstractItemView* view) : QObject(view->viewport()), view_(view)
{}

THotRow* THotRow::Of(QAbstractItemView* view)
{
    if (auto* own = view->viewport()->findChild<THotRow*>(QString(), Qt::FindDirectChildrenOnly))
        return own;
    return new THotRow(view);
}

void THotRow::Follow()
{
    view_->setMouseTracking(true);
    view_->viewport()->installEventFilter(this);
}

bool THotRow::Set(const QModelIndex& index, int spot)
{
    const QModelIndex before = hot_;
    if (before == index && spot_ == spot)
        return false;
    if (before.isValid())
        view_->update(before);
    // When only the spot moved, the update above has already covered this row.
    if (index.isValid() && index != before)
        view_->update(index);
    hot_ = index;
    spot_ = spot;
    return true;
}

bool THotRow::Track(const QPoint& pos)
{
    return Set(view_->indexAt(pos));
}

bool THotRow::Clear(int spot)
{
    return Set(QModelIndex(), spot);
}

bool THotRow::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == parent()) {
        if (e->type() == QEvent::MouseMove)
            Track(static_cast<QMouseEvent*>(e)->position().toPoint());
        else if (e->type() == QEvent::Leave)
            Clear();
    }
    // Lets the event through, so the view still gets its own mouse moves.
    return false;
}
