/*
 * Converts between UTF-16 text and code points, and turns an emoji key into its characters. A key
 * splits at its first underscore; each part is read as hexadecimal and becomes one unit or a
 * surrogate pair. The functions share no state, and TextToCodePoints relies on CountCodePoints
 * both to size its list and to refuse text holding U+0000.
 */
#include "core/text/emojitext.h"

#include "core/base/hexdigit.h"

namespace {

// The leading hexadecimal digits as a number; past 0x10FFFF the value stays out of range
// rather than wrapping back into it.
qint64 LeadingHex(QStringView part)
{
    qint64 value = 0;
    for (QChar c : part) {
        const int d = HexDigitValue(c.unicode());
        if (d < 0)
            break;
        // Growth stops once the value passes 0x10FFFF, so a long run of digits cannot overflow
        // qint64.
        value = value > 0x10FFFF ? value : value * 16 + d;
    }
    return value;
}

// U+0000 ends a text wherever the code point helpers are concerned.
QString KeyPartText(QStringView part)
{
    const qint64 value = LeadingHex(part);
    return value == 0 ? QString() : CodePointToText(value);
}

}  // namespace

char32_t CodePointAt(QStringView text, qsizetype index)
{
    const char16_t unit = text[index].unicode();
    if (IsHighSurrogate(unit) && index + 1 < text.size() && IsLowSurrogate(text[index + 1].unicode()))
        return CombineSurrogates(unit, text[index + 1].unicode());
    return unit;
}

void EncodeSurrogatePair(char32_t codePoint, char16_t* buffer, qsizetype index)
{
    // For 0x1F600, v is 0xF600: its upper bits 0x3D give 0xD83D, its low ten bits 0x200 give
    // 0xDE00.
    const char32_t v = codePoint - 0x10000;
    buffer[index] = char16_t(0xD800 + (v >> 10));
    buffer[index + 1] = char16_t(0xDC00 + (v & 0x3FF));
}

qsizetype CountCodePoints(QStringView text, qsizetype start, qsizetype length)
{
    const qsizetype nul = text.indexOf(QChar(0));
    const qsizetype usable = nul < 0 ? text.size() : nul;
    // Subtracting avoids overflow in start + length; a start past the usable text makes the right
    // side negative, which also fails.
    if (start < 0 || length < 0 || length > usable - start)
        return 0;
    qsizetype count = 0;
    const qsizetype end = start + length;
    // A pair split by the end of the range counts its high half as one.
    for (qsizetype i = start; i < end; ++count)
        i += (IsHighSurrogate(text[i].unicode()) && i + 1 < end && IsLowSurrogate(text[i + 1].unicode())) ? 2 : 1;
    return count;
}

QList<char32_t> TextToCodePoints(QStringView text)
{
    const qsizetype count = CountCodePoints(text, 0, text.size());
    QList<char32_t> out;
    if (count == 0)
        return out;
    out.reserve(count);
    for (qsizetype i = 0; i < text.size();) {
        const char32_t cp = CodePointAt(text, i);
        out.append(cp);
        i += CodePointUnits(cp);
    }
    return out;
}

QString CodePointToText(qint64 codePoint)
{
    if (codePoint < 0 || codePoint > 0x10FFFF)
        return {};
    if (codePoint < 0x10000)
        return QString(QChar(char16_t(codePoint)));
    char16_t pair[2];
    EncodeSurrogatePair(char32_t(codePoint), pair, 0);
    return QString(reinterpret_cast<const QChar*>(pair), 2);
}

QString EmojiKeyToText(QStringView key)
{
    const QString k = key.trimmed().toString().toLower();
    const qsizetype bar = k.indexOf(u'_');
    if (bar < 0)
        return KeyPartText(k);
    // A second underscore ends the second part, as it is no hexadecimal digit: "23_20e3_1" gives
    // U+0023 and U+20E3.
    return KeyPartText(QStringView(k).left(bar)) + KeyPartText(QStringView(k).mid(bar + 1));
}
