/*
 * Wraps an existing widget in a scroll area that takes over its place and becomes its ancestor.
 */
#include "shell/base/scrollinplace.h"

#include "shell/controls/focusinview.h"

#include <QLayout>
#include <QScrollArea>

QScrollArea* ScrollInPlace(QWidget& content, const QSize& natural)
{
    QWidget* holder = content.parentWidget();
    auto* area = new QScrollArea(holder);
    area->setObjectName(content.objectName() + QStringLiteral("Scroll"));
    area->setFrameShape(QFrame::NoFrame);
    // The controls inside take the focus; the area itself is no stop of its own.
    area->setFocusPolicy(Qt::NoFocus);
    area->setWidgetResizable(true);
    if (!content.layout())
        content.setMinimumSize(natural);
    // Must come before setWidget, which reparents the content out of its holder. replaceWidget
    // returns the old layout item, which is the caller's to delete; the widget itself survives.
    if (QLayout* slot = holder ? holder->layout() : nullptr)
        delete slot->replaceWidget(&content, area);
    else
        area->setGeometry(content.geometry());
    area->setWidget(&content);
    KeepFocusInView(*area);
    area->show();
    return area;
}
