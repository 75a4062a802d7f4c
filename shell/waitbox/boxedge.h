#pragma once
#include <QColor>
#include <QPainter>
#include <QWidget>

// The 1-pixel edge of the program's frameless boxes: without a window manager's frame it is
// what parts a white box from a white window under it.
inline constexpr QColor kWaitBoxEdge(13, 74, 119);

inline void PaintBoxEdge(QWidget* box)
{
    QPainter p(box);
    p.setPen(kWaitBoxEdge);
    p.drawRect(box->rect().adjusted(0, 0, -1, -1));
}
