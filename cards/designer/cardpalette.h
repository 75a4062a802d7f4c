#pragma once
#include <QImage>
#include <QString>

#include <span>

// One field button of the designer's palette: its picture's name, its column (0 first, 1
// second), its place in the column, the kind it adds and the card text of its caption.
struct tagcardImageBtnParam {
    const char* Name;
    int Column;
    int Slot;
    int Kind;
    int TextId;
    bool Hidden = false;
};

constexpr int kPaletteButtonWidth = 157;
constexpr int kPaletteButtonHeight = 36;
constexpr int kPaletteColumnHeight = 902;

// Every palette button in order, the avatar's hidden one last.
std::span<const tagcardImageBtnParam> PaletteButtons();

// The top of a button in its column: the first lies one pixel above it.
int PaletteButtonTop(int slot);

// The pictures are drawn when the designer is made, from the skin's glyphs and the captions in
// the card texts in force, so they follow the chosen language.
QImage DrawPaletteColumn(int column);
QImage DrawPaletteHover(const tagcardImageBtnParam& button);
