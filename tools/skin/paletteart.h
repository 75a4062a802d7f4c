#pragma once
#include "tools/skin/skinlanguage.h"
#include "tools/skin/skintable.h"

#include <QImage>

// The card designer's palette: two columns of 36-pixel buttons, each an icon and the name
// of a card field. A column's background shows every button at rest; the picture of one
// button is its look under the pointer, laid over the background at the button's place.

constexpr int kPaletteButtonHeight = 36;

// The picture of a row of style palette or paletteback; null for another style. `rows`
// is the whole table: a background draws every palette row of its column.
QImage DrawPaletteArt(const SkinRow& row, const SkinLanguage& language, const QList<SkinRow>& rows,
                      const QString& breezeRoot);
