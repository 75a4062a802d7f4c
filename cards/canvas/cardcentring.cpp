/*
 * Computes where a card panel sits in its box, with a minimum offset on both axes.
 */
#include "cards/canvas/cardcentring.h"

namespace {
constexpr int kMinOffset = 5;
}

QPoint CentredCardOrigin(QSize box, QSize panel, double topShare)
{
    // Box 400 and panel 420 give -10, which is raised to 5 below.
    const int left = (box.width() - panel.width()) / 2;
    const int top = static_cast<int>((box.height() - panel.height()) * topShare);
    return {left > kMinOffset - 1 ? left : kMinOffset, top > kMinOffset - 1 ? top : kMinOffset};
}
