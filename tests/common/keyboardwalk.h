#pragma once
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QList>
#include <QRegion>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>

namespace testsupport {

// The controls of `window` a user clicks: shown, enabled buttons, links and lists.
inline QList<QWidget*> ClickableControls(QWidget* window)
{
    QList<QWidget*> found;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window || !w->isVisibleTo(window) || !w->isEnabled())
            continue;
        // A header belongs to its table: the table takes the keys.
        if (qobject_cast<QHeaderView*>(w))
            continue;
        if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QAbstractItemView*>(w))
            found.append(w);
    }
    return found;
}

// What the user reaches by pressing Tab in the active `window`, starting on `first`: the
// controls the focus stops on, in order, until it comes back round. A control may keep the
// focus for a few presses (a date's fields, a text's links) before handing it on; one that keeps
// it longer ends the walk.
inline QList<QWidget*> TabWalk(QWidget* window, QWidget* first)
{
    constexpr int kPressesInOneControl = 8;
    QList<QWidget*> walk;
    first->setFocus(Qt::TabFocusReason);
    QWidget* now = QApplication::focusWidget();
    while (now && now->window() == window && !walk.contains(now)) {
        walk.append(now);
        QWidget* const left = now;
        for (int press = 0; press < kPressesInOneControl && now == left; ++press) {
            QTest::keyClick(now, Qt::Key_Tab);
            now = QApplication::focusWidget();
        }
    }
    return walk;
}

// The clickable controls of `window` that a Tab walk from `first` misses, each by its class and
// accessible name or text; empty when the keyboard reaches them all. `besides` are controls
// whose action the keyboard reaches another way.
inline QString UnreachedControls(QWidget* window, QWidget* first, const QList<QWidget*>& besides = {})
{
    const QList<QWidget*> walk = TabWalk(window, first);
    QStringList missed;
    for (QWidget* w : ClickableControls(window)) {
        if (walk.contains(w) || besides.contains(w))
            continue;
        QString name = w->accessibleName();
        if (name.isEmpty())
            if (auto* button = qobject_cast<QAbstractButton*>(w))
                name = button->text();
        missed << QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()), name);
    }
    return missed.join(QStringLiteral(", "));
}

// The stops of a Tab walk from `first` in the active `window` that the user cannot see: hidden,
// outside the window, or covered whole by other controls; each by its class and accessible name,
// in the walk's order. Empty when every stop shows.
inline QString UnseenTabStops(QWidget* window, QWidget* first)
{
    // What of a control shows: its own unobscured part and its children's (a list's viewport
    // covers the list), within the window.
    const auto shown = [window](QWidget* w) {
        QRegion region = w->visibleRegion();
        for (QWidget* child : w->findChildren<QWidget*>())
            if (child->isVisible())
                region += child->visibleRegion().translated(child->mapTo(w, QPoint(0, 0)));
        return !region.translated(w->mapTo(window, QPoint(0, 0))).intersected(window->rect()).isEmpty();
    };
    QStringList unseen;
    for (QWidget* w : TabWalk(window, first)) {
        if (w->isVisible() && shown(w))
            continue;
        unseen
            << QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()), w->accessibleName());
    }
    return unseen.join(QStringLiteral(", "));
}

}  // namespace testsupport
