#pragma once
#include "shell/boxes/inputecho.h"

#include <QColor>
#include <QFont>

class QWidget;

// Colours and fonts the message and input boxes share.
namespace boxlook {

inline constexpr QColor kButtonPanel{212, 215, 212};

// `family` at `pixels` pixels.
QFont Font(const QString& family, int pixels);
QFont YaHei(int pixels);

// Fills `w` with `colour` and gives it black text.
void Paint(QWidget* w, const QColor& colour);

// Places a top-level box of `size` (title strip included) centred on `owner`'s window, on the
// active window when there is no owner, else on the screen; a dialog of ours centres again on
// its owner when it is first shown.
void CentreOn(QWidget* box, QWidget* owner, const QSize& size);

}  // namespace boxlook

class QFrame;
class QLineEdit;
class QRect;

namespace boxlook {

inline constexpr QColor kEditFrame{186, 186, 186};

// Puts `edit` at `at` inside a 1-pixel frame of `line`, the edit itself without a border. The
// frame is drawn without a style sheet: under one the edit would lose the box's font and show
// its text smaller than the captions beside it.
QFrame* FrameEdit(QWidget* parent, QWidget* edit, const QRect& at, const QColor& line = kEditFrame);

void SetMasked(QLineEdit* edit, InputEcho echo);

}  // namespace boxlook
