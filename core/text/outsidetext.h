#pragma once
#include <QString>

class QFontMetrics;

// Text that another person, the service or a web page wrote, made ready for the program's
// own displays. The stored value stays as it came; only what is shown changes.
//
// Labels that show such text use Qt::PlainText; rich text of ours that quotes it uses
// QString::toHtmlEscaped(); tool tips go through PlainToolTip.

// At most this many characters of a name, title or file name are shown. Laying out a text
// costs time in its length and a label is as wide as its text: a name of a million
// characters would hold the program for minutes and push its window off the screen.
constexpr qsizetype kShownNameLimit = 256;

// `text` cut to kShownNameLimit characters when longer: its start and its last characters
// around an ellipsis, so a file name keeps its extension in sight. A pair of surrogates is
// never split. What is stored stays whole; only what is shown is cut.
QString BoundedName(const QString& text);

// At most this many characters of a name or file name that others wrote are stored. SQLite
// reads a long value from pages of its own, every time its row is read: a sender or file
// name of a million characters on each of a page's rows held a chat box for two seconds.
constexpr qsizetype kStoredNameLimit = 1024;

// `text` cut to kStoredNameLimit characters when longer, as BoundedName cuts: its start and
// its last characters, so a file name keeps its extension. Message bodies are stored whole.
QString StoredName(const QString& text);

// `text` elided to `width` pixels in `metrics`, of which no more than BoundedName keeps is
// measured: QFontMetrics::elidedText lays out the whole text, seconds for a million characters.
// Of that, only what NameWithinWidth keeps is laid out.
QString ElidedName(const QFontMetrics& metrics, const QString& text, Qt::TextElideMode mode, int width);

// `text` cut in the middle to what could show in `width` pixels of `metrics`: its start and its
// end, each as many characters as measure `width` one by one, around an ellipsis; a text no
// wider than that comes back as it is. Eliding the result to at most `width` gives what eliding
// `text` gives, but lays out a line's worth of characters, not a few hundred: each character
// is looked up alone, without shaping the text around it.
QString NameWithinWidth(const QFontMetrics& metrics, const QString& text, int width);

// The name set apart from the sentence around it: explicit bidi embeddings, overrides and
// isolates are dropped and the rest is wrapped in FIRST STRONG ISOLATE .. POP DIRECTIONAL
// ISOLATE, so a right-to-left override can neither turn the program's own words around nor
// hide the end of a file name. A name that is empty without those controls gives "". The
// name is bounded as BoundedName does.
QString IsolatedName(const QString& name);

// A tool tip that shows `text` literally, without embeddings, overrides and directional
// isolates (first strong isolates stay: a caller's IsolatedName), and fits on a screen: a text
// of more than kToolTipLimit characters is cut as BoundedName cuts, and a line longer than
// kToolTipLineLength is broken, at a blank where it has one. Qt takes a tool tip for rich text
// whenever it looks like markup; such a text is handed over as escaped rich text, line breaks
// kept.
constexpr qsizetype kToolTipLimit = 1024;
constexpr qsizetype kToolTipLineLength = 80;
QString PlainToolTip(const QString& text);

// `text` without the isolation marks IsolatedName adds (U+2068, U+2069): what the user copies
// from a view that shows isolated names carries no invisible characters along.
QString WithoutIsolationMarks(QString text);

// Qt lays out a run of characters with no chance to break a line again for every line it
// fills, so its cost grows with the square of the run: one "word" of 40,000 characters holds a
// chat view for half a second, of a million for minutes. For display, a run longer than
// kLongestUnbrokenRun gets a zero width space (a break chance that shows nothing) every
// kLongestUnbrokenRun characters, never inside a surrogate pair or before a combining mark.
// Text that breaks often enough, Chinese or spaced words, comes back as it is.
constexpr qsizetype kLongestUnbrokenRun = 256;
QString WithLineBreakChances(const QString& text);

// `text` without zero width spaces: what the user copies from a view that shows
// WithLineBreakChances text is what the sender wrote. A zero width space the sender typed goes
// as well; it shows nothing either way.
QString WithoutBreakChances(QString text);

// `text` with each U+0000 and each lone surrogate replaced by U+FFFD, so a bad character
// neither ends the text early nor takes the rest of it along.
QString WithoutBadCharacters(QString text);
