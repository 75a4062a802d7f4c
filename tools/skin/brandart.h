#pragma once
#include "tools/skin/skinlanguage.h"
#include "tools/skin/skintable.h"

#include <QImage>

// The product's own pictures, drawn flat in its colours: window title strips and the about
// picture (the product's name in the language), the logo (the application icon) and the
// small card pictures of the card list.

// The whole picture of a row of style title, about, appicon or minicard; null for another.
QImage DrawBrandArt(const SkinRow& row, const SkinLanguage& language, const QString& brandSvg);

// The application icon at `side` pixels.
QImage RenderAppIcon(const QString& brandSvg, int side);
