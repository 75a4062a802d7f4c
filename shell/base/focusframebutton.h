#pragma once
#include "shell/base/lastinput.h"

#include <QAbstractButton>
#include <QColor>

class QFocusEvent;
class QKeyEvent;
class QPainter;
class QRect;
class QWidget;

// The two rings of the focus mark: on any ground one of them stands out at more than 4.5:1, so the
// mark shows on a blue title strip, a blue tile and a white dialog alike.
inline constexpr QColor kFocusRingDark{20, 20, 20};
inline constexpr QColor kFocusRingLight{255, 255, 255};

// Whether a control that takes the focus for `reason` shows its focus mark: only where the
// keyboard is in use, so that a mark never reads as a selection. Tab, Shift+Tab and shortcuts
// mark; the mouse does not (the user sees where they clicked); focus the program places (a box
// opening on its first control, the focus coming back after a box, a window opening) marks when
// the user's last press was a key (LastInputWasKey), and a window coming back keeps a mark it
// showed. `shown` starts false: a window opened by the mouse shows no mark until a key moves
// the focus.
bool KeepsFocusFrame(bool shown, QFocusEvent* e);

// Draws the focus mark inside the edge of `area` of `control`: a dark ring with a light ring
// inside it, one pixel each. The one look of keyboard focus that every painted control shares;
// nothing while the user's last press was the mouse's (LastInputWasKey).
void PaintFocusFrame(QPainter& painter, const QWidget* control, const QRect& area);

// A button that follows KeepsFocusFrame: its paint draws the frame while FocusFrameShown(). Return
// and the keypad's Enter click it as Space does.
class TFocusFrameButton : public QAbstractButton {
public:
    using QAbstractButton::QAbstractButton;

    // A press of the mouse takes the mark away until the next key: the mark follows the
    // keyboard, and never stays behind to read as a selection.
    bool FocusFrameShown() const { return focusFrame_ && hasFocus() && LastInputWasKey(); }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    bool focusFrame_ = false;
};
