#include "card/textroom.h"

#include "card/carditem.h"
#include "card/cardside.h"
#include "card/cardvalues.h"

#include <algorithm>
#include <vector>

namespace {

// A card's border is drawn over its outermost pixels, and text that touches another item reads
// as one with it: a text keeps this far inside the card's edges and this far from other items.
constexpr double kInnerMarginMM = 2.0;
constexpr double kItemGapMM = 1.0;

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
    // An item that begins left of the corner is never to its right, however far above it
    // reaches: a rule down the middle of the card does not take the room of the texts beside it.
    const auto toTheRight = [&](const QRect& box) {
        return box.left() > corner.x() && box.left() - corner.x() > box.top() - corner.y();
    };
    const int lineBottom = corner.y() + std::max(1, lineHeight);
    const int margin = MmToPixels(kInnerMarginMM, text.Dpi());
    const int gap = MmToPixels(kItemGapMM, text.Dpi());
    int right = side->GetPixelWidth() - margin;
    for (const QRect& box : boxes)
        if (toTheRight(box) && box.top() < lineBottom && box.bottom() >= corner.y())
            right = std::min(right, box.left() - gap);
    int bottom = side->GetPixelHeight() - margin;
    for (const QRect& box : boxes)
        if (!toTheRight(box) && box.top() > corner.y() && box.left() < right && box.right() >= corner.x())
            bottom = std::min(bottom, box.top() - gap);
    return {corner, QPoint(right - 1, bottom - 1)};
}
