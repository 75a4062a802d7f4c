#pragma once
#include <QAbstractButton>

class QFocusEvent;
class QPainter;
class QRect;
class QWidget;

// Whether a control that takes the focus for `reason` shows its focus frame: only when the
// keyboard brought it there (a window opening or a click shows none), and it keeps the frame
// while its window is away and back.
bool KeepsFocusFrame(bool shown, QFocusEvent* e);

// Draws the style's focus frame around `area` of `control`: the one look of keyboard focus that
// the picture buttons and the link texts share.
void PaintFocusFrame(QPainter& painter, const QWidget* control, const QRect& area);

// A button that follows KeepsFocusFrame: its paint draws the frame while FocusFrameShown().
class TFocusFrameButton : public QAbstractButton {
public:
    using QAbstractButton::QAbstractButton;

protected:
    bool FocusFrameShown() const { return focusFrame_ && hasFocus(); }
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    bool focusFrame_ = false;
};
