#pragma once
#include "shell/richtext/linkruns.h"

#include <QList>
#include <QString>
#include <QTextCharFormat>
#include <QTextCursor>

class QTextBlockFormat;
class QTextDocument;
class QTextEdit;
class QTextImageFormat;

// The steps the chat's rich-text writers share.
namespace chatrich {

// "\r\n", "\r" and "\n" as one "\n" each.
QString WithLineFeeds(QString text);

// The cursor where a run goes in: the end, or the caret with its selection (which the run
// replaces).
QTextCursor InsertionPoint(QTextEdit* edit, bool toEnd);

// Gives the paragraphs from `start` to `end` the properties of `format`; paragraphs that
// have them already are left alone (no change, no relayout).
void SetBlockFormat(QTextDocument* doc, int start, int end, const QTextBlockFormat& format);

// `format` without what makes a character an object or a link, for text written next to one.
QTextCharFormat TextFormatOf(QTextCharFormat format);

// Puts the caret at `position` without a selection; the view does not move.
void PlaceCaret(QTextEdit* edit, int position);
// Gives the edit `caret` back, with its selection; the view does not move.
void PlaceCaret(QTextEdit* edit, const QTextCursor& caret);

// Writes `text` with `format` (at the end, or at the caret), gives its paragraphs `block`,
// leaves the caret after it and returns where the text lies.
TTextRun InsertRun(QTextEdit* edit, const QString& text, const QTextCharFormat& format, const QTextBlockFormat& block,
                   bool toEnd);

// Puts the object `format` in at the caret; what is written after it is text again.
void InsertRichObject(QTextEdit* edit, const QTextImageFormat& format);

// Makes the object `format` a link of `doc` that the keyboard reaches (the objects with a user
// value: the user acts on them). It keeps `replacedHref`, the anchor of the object it takes the
// place of, so that a focus mark on that one stays.
void MakeObjectLink(QTextImageFormat& format, QTextDocument* doc, const QString& replacedHref = {});

// The format of the character at `position`; an empty format past the text.
QTextCharFormat CharFormatAt(const QTextDocument* doc, int position);

// One object (picture character) of a document.
struct TRichObject {
    int position = 0;
    qint64 id = 0;      // its user value's id in the view, 0 for none
    QString emojiText;  // the characters of an emoji typed into an input box
    bool isEmoji = false;
};

// The objects whose positions lie in [from, to), in text order.
QList<TRichObject> RichObjectsIn(const QTextDocument* doc, int from, int to);

}  // namespace chatrich
