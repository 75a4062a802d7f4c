#pragma once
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

class QLineEdit;

namespace boxlook {

// Masks `edit` with "*" (mode 1) or shows its text (any other mode).
void SetMasked(QLineEdit* edit, int mode);

}  // namespace boxlook
