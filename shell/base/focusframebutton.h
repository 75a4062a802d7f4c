#pragma once
#include <QAbstractButton>
#include <QColor>

class QFocusEvent;
class QPainter;
class QRect;
class QWidget;

// The two rings of the focus mark: on any ground one of them stands out at more than 4.5:1, so the
// mark shows on a blue title strip, a blue tile and a white dialog alike.
inline constexpr QColor kFocusRingDark{20, 20, 20};
inline constexpr QColor kFocusRingLight{255, 255, 255};

// Whether a control that takes the focus for `reason` shows its focus mark: always, except when
// the mouse brought the focus there (the user sees where they clicked); a window going away and
// back keeps what it showed. `shown` starts true: a window's first focus is marked.
bool KeepsFocusFrame(bool shown, QFocusEvent* e);

// Draws the focus mark inside the edge of `area` of `control`: a dark ring with a light ring
// inside it, one pixel each. The one look of keyboard focus that every painted control shares.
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
    bool focusFrame_ = true;
};
