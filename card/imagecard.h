#pragma once
#include <QString>
#include <QStringList>

// Picture cards: each side one picture plus fields, rectangles in pixels of that picture.
// The conversion turns one into ordinary card XML: every side's longer edge becomes 90 mm,
// its picture a background item over the whole side and every field a hidden text item
// over the spot where the field is printed. Each call parses into a document of its own,
// so the functions may run on any thread.

// Whether some side (<S>, any letter case) of the card holds a <G> picture.
bool IsImageCardXml(const QString& cardXml);
// The converted card XML of a picture card; any other text (ordinary card XML, text that is
// not well-formed XML) comes back unchanged.
QString ConvertImageCardXml(const QString& cardXml);
// The <T> texts of all items of `kind` (compared as text) over all sides, in document order;
// empty when there is none.
QStringList GetCardItemTexts(const QString& cardXml, const QString& kind);
// The first of them, or the empty text.
QString GetCardItemText(const QString& cardXml, const QString& kind);
