#pragma once
#include "core/text/stringtable.h"

#include <QFont>
#include <QString>

// A language the pictures with words are drawn in: its code ("zh_TW"), the font family of
// its script, and its program and card string tables.
struct SkinLanguage {
    QString code;
    QString family;
    StringTable texts;
    StringTable cardTexts;

    QFont Font(int pixels, bool bold = false) const
    {
        QFont font(family);
        font.setPixelSize(pixels);
        font.setBold(bold);
        font.setHintingPreference(QFont::PreferFullHinting);
        return font;
    }
};
