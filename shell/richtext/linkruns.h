#pragma once
#include <QColor>
#include <QList>
#include <QString>
#include <QTextCharFormat>

class QTextDocument;

// Links inside rich texts: runs of characters that carry one anchor. A click anywhere on a run
// reports the run's whole text.

inline const QColor kRichLinkColour(13, 111, 184);

// A range of character positions, [start, end).
struct TTextRun {
    int start = 0;
    int end = 0;
};

// The format of a link run written by a program (its anchor `href` tells one run from the
// next); based on `base`.
QTextCharFormat RichLinkFormat(const QTextCharFormat& base, const QString& href);
// A new anchor for a link run of `document`, unique within it.
QString NewLinkRunHref(QTextDocument* document);
// A new anchor for a link run that stands for an action of the program (opening a received
// file, downloading one) rather than for its text; unique within `document`.
QString NewActionHref(QTextDocument* document);
// Whether `href` is an anchor made by NewActionHref.
bool IsActionHref(const QString& href);
// A new anchor for an object (picture character) that the user can act on, so that the
// keyboard reaches it like a link; unique within `document`.
QString NewObjectHref(QTextDocument* document);
// Whether `href` is an anchor made by NewObjectHref.
bool IsObjectHref(const QString& href);

// The link run covering the character at `position`: the characters around it that carry the
// same anchor, within its paragraph. Empty (start == end) when that character is no link, or
// when `href` is given and the character's anchor is another.
TTextRun LinkRunAt(const QTextDocument* document, int position, const QString& href = {});

// Web addresses in a line of text: "http://", "https://" or "www." followed by the characters
// of an address, without trailing punctuation (",", ".", a closing bracket that opens nowhere).
QList<TTextRun> FindWebAddresses(const QString& text);
