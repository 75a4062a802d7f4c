#pragma once
#include <QString>

// Text that another person, the service or a web page wrote, made ready for the program's
// own displays. The stored value stays as it came; only what is shown changes.
//
// Labels that show such text use Qt::PlainText; rich text of ours that quotes it uses
// QString::toHtmlEscaped(); tool tips go through PlainToolTip.

// The name set apart from the sentence around it: explicit bidi embeddings, overrides and
// isolates are dropped and the rest is wrapped in FIRST STRONG ISOLATE .. POP DIRECTIONAL
// ISOLATE, so a right-to-left override can neither turn the program's own words around nor
// hide the end of a file name. A name that is empty without those controls gives "".
QString IsolatedName(const QString& name);

// A tool tip that shows `text` literally. Qt takes a tool tip for rich text whenever it
// looks like markup; such a text is handed over as escaped rich text, line breaks kept.
QString PlainToolTip(const QString& text);

// `text` with each U+0000 and each lone surrogate replaced by U+FFFD, so a bad character
// neither ends the text early nor takes the rest of it along.
QString WithoutBadCharacters(QString text);
