#pragma once
#include <QList>
#include <QString>
#include <QStringView>

// UTF-16 text and code points as the chat's emoji code sees them: a high surrogate directly
// followed by a low one is one code point; every other unit, a lone surrogate included, is a
// code point of its own value.

inline bool IsHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}
inline bool IsLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}
inline char32_t CombineSurrogates(char16_t high, char16_t low)
{
    return (char32_t(high) - 0xD800) * 1024 + (char32_t(low) - 0xDC00) + 0x10000;
}
// 1 below 0x10000, else 2.
inline int CodePointUnits(char32_t codePoint)
{
    return codePoint < 0x10000 ? 1 : 2;
}

// The code point that starts at `index` (which must lie inside the text).
char32_t CodePointAt(QStringView text, qsizetype index);

// Writes the surrogate pair of a code point of 0x10000 or more at buffer[index] and
// buffer[index + 1].
void EncodeSurrogatePair(char32_t codePoint, char16_t* buffer, qsizetype index);

// The number of code points in [start, start + length); 0 when start or length is negative or
// the range reaches past the text or past its first U+0000.
qsizetype CountCodePoints(QStringView text, qsizetype start, qsizetype length);

// The code points of the text; empty for an empty text and for any text holding U+0000.
// No caller needs the whole list yet.
QList<char32_t> TextToCodePoints(QStringView text);

// One or two UTF-16 units; empty below 0 or above 0x10FFFF.
QString CodePointToText(qint64 codePoint);

// The characters of an emoji key ("1f600", "0023_20e3"): trimmed, each part read as
// hexadecimal up to its first other character. A part without digits gives nothing.
QString EmojiKeyToText(QStringView key);
