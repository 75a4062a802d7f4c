#pragma once
#include <QPlainTextEdit>

// A plain-text field whose frame shows whole at any screen scale. The text area of a plain
// text edit lies against the inside of its frame; at a fractional scale (fonts at 1.5x) its
// edges round outward and it paints over the frame's right and bottom lines. Here the text area
// keeps one pixel inside the frame, filled as the field is.
class TFramedMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TFramedMemo(QWidget* parent = nullptr);
};
