#pragma once
#include <QPalette>

class QWidget;

// The colours every window of the program is drawn with: the light palette its pictures and
// its own colours were made for, whatever the desktop's palette is (a dark one would turn some
// grounds dark under texts the program colours dark itself). Every role is set.
const QPalette& SkinPalette();

// Makes the skin palette the application's, as the program's start does: a desktop palette, set
// before (a dark theme) or arriving later, no longer reaches any widget, also not those under a
// style sheet, which take the application's palette rather than their window's.
void InstallSkinPalette();

// Gives the top-level `window` the skin palette under the roles it set itself; its children
// inherit it, so no role of the desktop's palette reaches them.
void UseSkinPalette(QWidget* window);
