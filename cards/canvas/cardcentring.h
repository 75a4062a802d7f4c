#pragma once
#include <QPoint>
#include <QSize>

// Where a card panel of `panel` size goes inside a scroll box of `box` size: horizontally
// centred, vertically at `topShare` of the free height (0.5 centres), each division truncated
// toward zero; an offset below 5 pixels (a card larger than the box) becomes 5.
QPoint CentredCardOrigin(QSize box, QSize panel, double topShare);
