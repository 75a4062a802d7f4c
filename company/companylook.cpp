#include "company/companylook.h"

#include <QMouseEvent>
#include <QPalette>
#include <QWidget>

void FillBackground(QWidget* w, const QColor& colour)
{
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
}

bool IsLeftRelease(QEvent* e, QWidget* w)
{
    if (e->type() != QEvent::MouseButtonRelease)
        return false;
    auto* m = static_cast<QMouseEvent*>(e);
    return m->button() == Qt::LeftButton && w->rect().contains(m->position().toPoint());
}
