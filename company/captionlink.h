#pragma once
#include <QPoint>
#include <QRect>
#include <QString>

class QFontMetrics;

// A row caption that acts as a link in an owner-drawn list: where it is drawn and whether the
// mouse is over it, so the row is repainted (underline, hand cursor) only when that changes.
class TCaptionLink {
public:
    // The caption of `row` drawn from `x` (row coordinates) and cut to `limit` pixels as the
    // rows draw it: its cut width wide, as high as the text "A", centred vertically.
    static QRect CaptionRect(const QRect& row, int x, const QString& text, int limit, const QFontMetrics& metrics);

    // Whether `pos` lies on `caption` now; true when that differs from before.
    bool Track(const QRect& caption, const QPoint& pos);
    // The mouse has left the list; true when it was over a caption.
    bool Clear();
    bool Over() const { return over_; }

private:
    bool over_ = false;
};
