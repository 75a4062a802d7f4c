/*
 * Reads and writes a widget's ground and text colour through its own palette. Each setter copies
 * the palette, changes one role and sets the copy back, so the two can be called in either order.
 */
#include "shell/controls/controlcolours.h"

#include <QPalette>

void SetBackgroundColour(QWidget* w, const QColor& colour)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, colour);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

void SetTextColour(QWidget* w, const QColor& colour)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, colour);
    w->setPalette(pal);
}

QWidget* ColourPanel(QWidget* parent, const QColor& colour)
{
    auto* w = new QWidget(parent);
    w->setAutoFillBackground(true);
    SetBackgroundColour(w, colour);
    return w;
}

QColor BackgroundColour(const QWidget* w)
{
    return w->palette().color(QPalette::Window);
}

QColor TextColour(const QWidget* w)
{
    return w->palette().color(QPalette::WindowText);
}
