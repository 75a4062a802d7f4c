#include "card/textroom.h"

#include "card/carditem.h"
#include "card/cardside.h"

#include <algorithm>
#include <vector>

namespace {

QRect PixelBox(TCardItem& item)
{
    return {item.GetPixelLeft(), item.GetPixelTop(), item.GetPixelWidth(), item.GetPixelHeight()};
}

// The boxes a text on `side` at `corner` must keep out of.
std::vector<QRect> Obstacles(TCardSide& side, const TCardItem& text, const QPoint& corner)
{
    std::vector<QRect> boxes;
    for (TCardItem* item : side.Items()) {
        if (item == &text || item->Hidden != 0 || item->Kind == kKindBackground || !item->HasContent())
            continue;
        const QRect box = PixelBox(*item);
        if (!box.isEmpty() && !box.contains(corner))
            boxes.push_back(box);
    }
    return boxes;
}

}  // namespace

QRect TextRoom(TCardItem& text, int lineHeight)
{
    TCardSide* side = text.Side();
    if (!side)
        return {};
    const QPoint corner(text.GetPixelLeft(), text.GetPixelTop());
    const std::vector<QRect> boxes = Obstacles(*side, text, corner);
    const auto toTheRight = [&](const QRect& box) { return box.left() - corner.x() > box.top() - corner.y(); };
    const int lineBottom = corner.y() + std::max(1, lineHeight);
    int right = side->GetPixelWidth();
    for (const QRect& box : boxes)
        if (toTheRight(box) && box.top() < lineBottom && box.bottom() >= corner.y())
            right = std::min(right, box.left());
    int bottom = side->GetPixelHeight();
    for (const QRect& box : boxes)
        if (!toTheRight(box) && box.top() > corner.y() && box.left() < right && box.right() >= corner.x())
            bottom = std::min(bottom, box.top());
    return {corner, QPoint(right - 1, bottom - 1)};
}
