#pragma once
#include <QString>

// The pinyin key of a text for the card cache's search: the text lower-cased; ASCII kept;
// each character of GB2312's level 1 replaced by the syllable of the pinyin group it falls in
// (mode 1: the syllable's first letter); every other ideograph with a Unihan reading by that
// reading (深圳: "shenzhen"). Other GBK codes from level 2 on fall in the last group ("zuo");
// full-width symbols and other codes before the first group give nothing. Characters GBK
// cannot encode become "?".
QString TextToPinyin(const QString& text, int mode);

constexpr int kPinyinFull = 0;
constexpr int kPinyinInitials = 1;
