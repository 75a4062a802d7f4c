#pragma once
#include <QString>

// What a screen reader reads for a row whose caption came blank from the service (a person, a
// card or a group without a name, a group of a kind this version does not know): the row paints nothing
// there, and a list item without a name is read as nothing at all. Other captions as they are.
QString ReadableCaption(const QString& caption);
