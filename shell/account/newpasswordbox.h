#pragma once
#include <QGroupBox>

#include <functional>

class QLabel;
class TBgEdit;
class TImageButton;
struct tagImgBtnFilename;

// The step that ends the ways by mobile, of registration and of recovery alike: a box with its
// title, the new password and its confirmation under their captions (text ids), and the OK button.
class TNewPasswordBox final : public QGroupBox {
    Q_OBJECT
public:
    TNewPasswordBox(QWidget* parent, const tagImgBtnFilename& buttonNames, int passwordCaption, int confirmCaption);

    TBgEdit* Password() const { return password_; }
    TBgEdit* Confirm() const { return confirm_; }
    TImageButton* Button() const { return button_; }

    // Trims both edits and returns the password when it is long enough and confirmed; otherwise
    // `box` says why, the edit to mend gets the focus, and the answer is empty.
    QString Checked(const std::function<void(const QString&)>& box);

private:
    QLabel* title_;
    QLabel* passwordCaption_;
    QLabel* confirmCaption_;
    TBgEdit* password_;
    TBgEdit* confirm_;
    TImageButton* button_;
};
