#pragma once
#include <QString>

class QLabel;
class QWidget;

// The skin pictures of an image button's states, plus a number its owner may keep there.
struct tagImgBtnFilename {
    QString hover;
    QString normal;
    QString down;
    QString disabled;  // empty: the picture stays as it is when the button is disabled
    int area = 0;
};

// Makes `image` an image button: its picture follows the mouse (enter: hover, leave: normal,
// press: down, release: hover when the cursor is still on the image, else unchanged) and shows
// the normal picture now. Nothing changes while the image is disabled. Binding again replaces
// the pictures.
void BindImageButton(QLabel* image, const tagImgBtnFilename& names);

// The pictures of an image bound by BindImageButton, or null.
const tagImgBtnFilename* ImageButtonNames(const QLabel* image);

// Lets `label` act as the caption of the image button `image`: the label's mouse events drive
// the image's pictures (nothing happens while the label is disabled).
void BindImageButtonLabel(QWidget* label, QLabel* image);

// Normal picture when enabled, the disabled picture otherwise; then enables or disables.
void SetImageButtonEnabled(QLabel* image, bool enabled);
