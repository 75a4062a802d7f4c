#pragma once
#include <QObject>
#include <QPoint>

#include <functional>

class QAbstractItemView;

// Hands the mouse on an item view's viewport to a window the way its painted lists take it:
// moves, leaving, a left press (before the view sees it), a left click on release and a left
// double click. The release that ends a
// double click is no click of its own. The double click is not passed on to the view: the
// window's handler may open a dialog or reload the list, and the view's own handler would then
// go on over rows that are gone. Lives as long as the viewport.
class TViewportClicks final : public QObject {
public:
    struct Handlers {
        // Each may be left empty; trailing ones may be left out.
        std::function<void(const QPoint&)> move = {};
        std::function<void()> leave = {};
        std::function<void(const QPoint&)> click = {};
        std::function<void(const QPoint&)> doubleClick = {};
        std::function<void(const QPoint&)> press = {};
    };

    TViewportClicks(QAbstractItemView* view, Handlers handlers);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    Handlers handlers_;
    bool inDoubleClick_ = false;
};
