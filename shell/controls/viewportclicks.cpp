/*
 * Watches the viewport's mouse events and calls the matching handlers, with one flag carried from
 * a double click to its release. Qt sends press, release, double click, release, so the handlers
 * get press, click and doubleClick, and the last release only clears the flag.
 */
#include "shell/controls/viewportclicks.h"

#include <QAbstractItemView>
#include <QMouseEvent>

#include <utility>

TViewportClicks::TViewportClicks(QAbstractItemView* view, Handlers handlers)
    : QObject(view->viewport()), handlers_(std::move(handlers))
{
    view->viewport()->installEventFilter(this);
}

bool TViewportClicks::eventFilter(QObject* watched, QEvent* e)
{
    if (watched != parent())
        return false;
    // A handler may reload or close the window: nothing of this object is read after a call.
    switch (e->type()) {
    case QEvent::MouseMove:
        if (handlers_.move)
            handlers_.move(static_cast<QMouseEvent*>(e)->position().toPoint());
        return false;
    case QEvent::Leave:
        if (handlers_.leave)
            handlers_.leave();
        return false;
    case QEvent::MouseButtonPress:
        // Clears a flag left over when a double click's release never arrived here.
        inDoubleClick_ = false;
        if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton && handlers_.press)
            handlers_.press(static_cast<QMouseEvent*>(e)->position().toPoint());
        return false;
    case QEvent::MouseButtonRelease:
        // The button is tested first, so a right release during a double click leaves the flag
        // set. The exchange resets it before the handler runs, even when click is empty.
        if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton && !std::exchange(inDoubleClick_, false)
            && handlers_.click)
            handlers_.click(static_cast<QMouseEvent*>(e)->position().toPoint());
        return false;
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(e)->button() != Qt::LeftButton)
            return false;
        inDoubleClick_ = true;
        if (handlers_.doubleClick)
            handlers_.doubleClick(static_cast<QMouseEvent*>(e)->position().toPoint());
        return true;
    default: return false;
    }
}
