#pragma once
#include <QString>

// The pinyin key of a text for the card cache's search: the text lower-cased; ASCII kept;
// each Chinese character that GBK encodes replaced by the syllable of the pinyin group of
// GB2312 level 1 it falls in (mode 1: the syllable's first letter). Characters of level 2
// and later GBK codes fall in the last group ("zuo"); full-width symbols and other codes
// before the first group give nothing. Characters GBK cannot encode become "?".
QString TextToPinyin(const QString& text, int mode);

constexpr int kPinyinFull = 0;
constexpr int kPinyinInitials = 1;
