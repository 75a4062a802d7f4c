#pragma once
#include <QPoint>
#include <QRect>
#include <QString>

class QFontMetrics;

// A row caption that acts as a link in an owner-drawn list: where it is drawn, so the list can
// tell whether the mouse is on it (its hot row's spot, THotRow).
class TCaptionLink {
public:
    // The caption of `row` drawn from `x` (row coordinates) and cut to `limit` pixels as the
    // rows draw it: its cut width wide, as high as the text "A", centred vertically.
    static QRect CaptionRect(const QRect& row, int x, const QString& text, int limit, const QFontMetrics& metrics);
};
