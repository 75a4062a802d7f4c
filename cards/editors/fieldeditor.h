#pragma once
#include "shell/base/baseform.h"

class QPushButton;

// Base of the card designer's small text dialogs, boxes of the program's own with the caption
// in their title strip: OK ends with 1, Cancel, Escape and closing the box with 2. No button is
// the default unless a box makes one, so Enter in a value field does not close it; Enter on a
// focused button presses it.
// The control named by FocusControl takes the focus when the dialog shows.
class TFieldEditorDialog : public TBaseForm {
    Q_OBJECT
public:
    QPushButton* OkButton() const { return okButton_; }
    QPushButton* CancelButton() const { return cancelButton_; }

    void reject() override;
    void setVisible(bool visible) override;

protected:
    // A dialog of `clientSize` with 微软雅黑 at `fontPixels` and the two buttons at their places.
    TFieldEditorDialog(QWidget* owner, QSize clientSize, int fontPixels, QPoint okAt, QPoint cancelAt);
    void keyPressEvent(QKeyEvent* event) override;
    void SetFocusControl(QWidget* control) { focusControl_ = control; }

private:
    QPushButton* okButton_;
    QPushButton* cancelButton_;
    QWidget* focusControl_ = nullptr;
};
