#pragma once
#include <QString>

// Pieces of property texts: flat runs of one-letter elements such as
// "<x>1.00</x><y>2.00</y>". Values are XML-escaped when written and unescaped when read, so a
// font name holding "&" or "<" survives card XML unchanged.

QString XmlEscape(const QString& value);
// Decodes the five predefined entities and character references; anything else stays.
QString XmlUnescape(const QString& value);

// "<tag>value</tag>" with the value escaped.
QString PropElement(char16_t tag, const QString& value);
// The unescaped value of the first element `tag`; empty when missing.
QString PropValue(const QString& text, char16_t tag);
// The colour value (blue in the high byte) of an RRGGBB element; `missing` when the value
// is empty after trimming.
int PropColor(const QString& text, char16_t tag, int missing);
