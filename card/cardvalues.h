#pragma once
#include <QColor>
#include <QString>

#include <functional>
#include <string>
#include <string_view>

// Number, colour and unit forms of card property texts and the card model's geometry.
// Every text form uses "." as decimal point whatever the user's locale.

// Fixed notation with exactly two decimals ("90.00", "-1.50"), after rounding the value
// to seven significant digits.
QString FloatToCardText(double value);
// The same, appended to UTF-8 bytes.
void AppendFloatCardText(std::string& out, double value);
// The leading decimal number of a text (blanks skipped, optional sign and exponent); 0 when
// the text does not begin with one.
double TextToFloat(const QString& text);
double TextToFloat(std::string_view utf8);
inline double TextToFloat(const char* utf8)
{
    return TextToFloat(std::string_view(utf8));
}
// The leading integer of a text in base 10 or 16 (blanks skipped, optional sign, "0x" allowed
// in base 16); 0 without digits. Values beyond the int range saturate.
int TextToInt(const QString& text, int base);
int TextToInt(std::string_view utf8, int base);
inline int TextToInt(const char* utf8, int base)
{
    return TextToInt(std::string_view(utf8), base);
}

// Exchanges the first and last pair of a six-digit hexadecimal colour (RRGGBB <-> BBGGRR),
// left-padding with zeros and keeping the last six digits of a longer text.
QString SwapColorHex(const QString& hex);
// A colour value (blue in the high byte) in its RRGGBB property form, and back.
void AppendColorCardText(std::string& out, int bgr);
int CardTextToColor(const QString& text);
int CardTextToColor(std::string_view utf8);
inline int CardTextToColor(const char* utf8)
{
    return CardTextToColor(std::string_view(utf8));
}
// The painting colour of a colour value (blue in the high byte, red in the low byte).
QColor ColorFromBgr(int bgr);

// Millimetres at `dpi` to pixels: the product with 1/25.4 is formed in extended precision,
// stored as a double and rounded half to even, so pixel positions match the stored cards'.
int MmToPixels(double mm, double dpi);
double PixelsToMm(int pixels, double dpi);
// Nearest integer, ties to even; then the low 32 bits.
int RoundToInt(double value);
// Toward zero; then the low 32 bits.
int TruncToInt(double value);

// The value of the first element named `tag` in a flat run of elements such as
// "<h>54.00</h><w>90.00</w>"; empty when there is none. Tags compare case-sensitively.
// The property texts are read through ForEachXmlTag; no caller needs one tag alone yet.
QString GetXmlTagValue(const QString& text, const QString& tag);
// The elements GetXmlTagValue walks through, in order, as (name, value) until `visit` returns
// false; GetXmlTagValue of a tag is the value of the first one of that name.
void ForEachXmlTag(const QString& text, const std::function<bool(QStringView name, QStringView value)>& visit);
// 1 + the number of line feeds. No caller needs it yet.
int CountTextLines(const QString& text);

// The escaping of ECMAScript's escape(): %uXXXX for code units from 256, the unreserved
// characters A-Z a-z 0-9 - _ . * + @ / as they are, %XX for everything else.
QString UriEscape(const QString& text);
