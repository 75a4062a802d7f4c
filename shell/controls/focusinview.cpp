#include "shell/controls/focusinview.h"

#include <QApplication>
#include <QScrollArea>

void KeepFocusInView(QScrollArea& area)
{
    QObject::connect(qApp, &QApplication::focusChanged, &area, [box = &area](QWidget*, QWidget* now) {
        if (!now || QGuiApplication::mouseButtons() != Qt::NoButton)
            return;
        QWidget* inside = box->widget();
        if (!inside || !inside->isAncestorOf(now))
            return;
        // A control larger than the view that already shows in part (a canvas) stays where it
        // is: the area would centre it, and scroll away what the user sees at the top.
        const QRect control(now->mapTo(inside, QPoint(0, 0)), now->size());
        const QRect shown(-inside->pos(), box->viewport()->size());
        const bool larger = control.width() > shown.width() || control.height() > shown.height();
        if (larger && shown.intersects(control))
            return;
        box->ensureWidgetVisible(now);
    });
}
