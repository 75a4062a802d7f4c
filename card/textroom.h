#pragma once
#include <QRect>

class TCardItem;

// The part of its side a text item may draw in, in the side's pixels: from the item's top-left
// corner to an inner margin short of the side's right and bottom edges, or to a gap short of the
// first other item the text would run into. An item counts as lying to the right when it begins
// right of the corner and further right than it is lower, and it then bounds the width where it
// lies beside the first `lineHeight` pixels of the text; any other item lower down bounds the
// height where it lies across that width. Hidden or empty
// items, background pictures and items the text is placed on (whose box holds its corner) do not
// count. An empty rectangle when the item is on no side.
QRect TextRoom(TCardItem& text, int lineHeight);
