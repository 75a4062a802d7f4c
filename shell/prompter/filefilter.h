#pragma once
#include <QString>

// Turns a filter of pairs "description|*.a;*.b|description|*.c" into the file dialog's form
// "description (*.a *.b);;description (*.c)". A description that already ends with its own
// "(...)" list keeps its words and gets the patterns of the pair; empty patterns are skipped,
// and so is a pair without any pattern. A text without "|" is taken as the dialog's form.
QString QtFileFilter(const QString& pairs);

// The pairs of a dialog that opens a picture (to send, to show or to upload): every picture kind
// the program takes, then each kind alone, named in the program's language.
QString PictureOpenFilter();
// The pair of one picture kind, "<kind> pictures|<patterns>", named in the program's language.
QString PictureKindFilter(const QString& kind, const QString& patterns);
