#pragma once
#include <QString>

class QTextEdit;

// A very long message in a chat view: laying out a message costs time in its length (a
// megabyte held a view for more than a second before its first frame), so a view shows the
// head of a message longer than kLongMessageHead characters, an ellipsis and a link that opens
// the whole message in a window of its own. Copying over any of these copies the whole
// message; the stored message stays whole.
constexpr qsizetype kLongMessageHead = 2000;

// The part of `text` a chat view shows: the text itself when it is not longer than
// kLongMessageHead, else its first kLongMessageHead characters (a pair of surrogates is never
// split).
QString LongMessageHead(const QString& text);

// Ends the head of the long message `text` written from `headStart` on: the ellipsis and the
// link in chat style `style`, and all of it marked as standing for `text`. A click or Enter on
// the link opens the whole message over the view's window.
void AppendWholeMessageLink(QTextEdit* edit, const QString& text, int headStart, int style, bool toEnd);
