#pragma once
#include <QDialog>

class QPushButton;

// Base of the card designer's small text dialogs: OK ends with 1, Cancel, Escape and closing
// the window with 2. No button is the default, so Enter in a value field does not close it;
// Enter on a focused button presses it.
// The control named by FocusControl takes the focus when the dialog shows.
class TFieldEditorDialog : public QDialog {
    Q_OBJECT
public:
    QPushButton* OkButton() const { return okButton_; }
    QPushButton* CancelButton() const { return cancelButton_; }

    void reject() override;

protected:
    // A dialog of `clientSize` with 微软雅黑 at `fontPixels` and the two buttons at their places.
    TFieldEditorDialog(QWidget* owner, QSize clientSize, int fontPixels, QPoint okAt, QPoint cancelAt);
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void SetFocusControl(QWidget* control) { focusControl_ = control; }

private:
    QPushButton* okButton_;
    QPushButton* cancelButton_;
    QWidget* focusControl_ = nullptr;
};
