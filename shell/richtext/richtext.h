#pragma once
#include <QColor>
#include <QString>

class QTextEdit;

// Writers of whole texts and of runs appended to rich text views (QTextEdit, or TRichEditURL
// where link clicks matter). Every run gets a first-line indent of 10 pixels; line breaks may
// be "\r\n" or "\n". They run on the main thread. Positions are the document's character
// positions.

// Replaces the whole text: 微软雅黑 12 pt black, 100 twips of space before and after each
// paragraph; the caret after it and the view at the top. Returns the end position.
int SetRichText(QTextEdit* edit, const QString& text);

// Appends a run in the given font, size (points) and colour, plain, its paragraphs spaced by
// 100 twips before and after; the caret after it and the view at the top. Returns the
// position after the run.
int AppendRichTextSpaced(QTextEdit* edit, const QString& text, const QString& fontName, int size, const QColor& colour);

// Appends a run in the given font, size and colour, bold when asked; the caret after it and
// the view at the top. Returns the position after the run.
int AppendRichTextStyled(QTextEdit* edit, const QString& text, const QString& fontName, int size, const QColor& colour,
                         bool bold);

// Appends a link run (underlined, RGB(13,111,184)) in the given font and size; the caret
// after it, the view where it was. A click on it in a TRichEditURL reports exactly `text`.
void AppendRichLink(QTextEdit* edit, const QString& text, const QString& fontName, int size);
