#pragma once
#include <QTextBlockFormat>
#include <QTextCharFormat>

#include <optional>

class QPaintDevice;

// The nine text styles of the chat views (0-8). Font names are the ones stored messages and
// cards use; the font substitutions map them to the installed fonts.

constexpr int kChatStyleCount = 9;

// The character format of `style`; none for a number outside 0-8, whose runs keep the
// format the caret has.
std::optional<QTextCharFormat> ChatCharFormat(int style);

// The paragraph format of `style` for a view on `device` (its logical DPI turns the indent's
// points into pixels); any number outside 0-8 gets the indent of 10 points.
QTextBlockFormat ChatBlockFormat(int style, const QPaintDevice& device);

// The paragraph indent of `style` in points.
int ChatIndentPoints(int style);
