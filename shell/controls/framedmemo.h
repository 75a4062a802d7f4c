#pragma once
#include <QPlainTextEdit>

// A plain-text field whose frame shows whole at any screen scale. At a fractional scale (fonts
// at 1.5x) a style's frame is lost on two sides: the text area, which lies against the inside of
// the frame, rounds outward over the right and bottom lines, and a field placed at an odd
// position has its left and top lines clipped. Here the frame is a one-pixel line inside the
// field's edge, in the style's colour, and the text area keeps clear of it.
class TFramedMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TFramedMemo(QWidget* parent = nullptr);

protected:
    bool event(QEvent* e) override;
};
