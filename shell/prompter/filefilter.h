#pragma once
#include <QString>

// Turns a filter of pairs "description|*.a;*.b|description|*.c" into the file dialog's form
// "description (*.a *.b);;description (*.c)". A description that already ends with its own
// "(...)" list keeps its words and gets the patterns of the pair; empty patterns are skipped,
// and so is a pair without any pattern. A text without "|" is taken as the dialog's form.
QString QtFileFilter(const QString& pairs);
