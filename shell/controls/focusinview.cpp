#include "shell/controls/focusinview.h"

#include <QApplication>
#include <QScrollArea>

void KeepFocusInView(QScrollArea& area)
{
    QObject::connect(qApp, &QApplication::focusChanged, &area, [box = &area](QWidget*, QWidget* now) {
        if (!now || QGuiApplication::mouseButtons() != Qt::NoButton)
            return;
        if (QWidget* inside = box->widget(); inside && inside->isAncestorOf(now))
            box->ensureWidgetVisible(now);
    });
}
