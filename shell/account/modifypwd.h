/*
 * Declares the password form, which builds its child widgets once in the constructor and keeps
 * plain pointers to them. Qt's parent chain owns the widgets, so the pointers handed out by the
 * accessors are valid only while the form lives and must not be deleted by callers.
 */
#pragma once
#include "shell/base/baseform.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class TButtonLabel;

// Changes the logged-in account's password: old password, new password twice. The texts go
// to the service exactly as typed.
class TfrmModifyPwd final : public TBaseForm {
    Q_OBJECT
public:
    explicit TfrmModifyPwd(QWidget* owner = nullptr);
    ~TfrmModifyPwd() override;

    void LoadTexts();

    QLineEdit* OldPasswordEdit() const { return oldPasswordEdit_; }
    QLineEdit* NewPasswordEdit() const { return newPasswordEdit_; }
    QLineEdit* ConfirmNewPasswordEdit() const { return confirmNewPasswordEdit_; }
    QLabel* OldCaption() const { return oldCaption_; }
    QLabel* NewCaption() const { return newCaption_; }
    QLabel* ConfirmCaption() const { return confirmCaption_; }
    TButtonLabel* SubmitButton() const { return submitButton_; }

private:
    void SubmitClick();
    // Reads the captions' current texts and fonts, so it has to run again after either changes.
    void PlaceFields();

    QWidget* fieldsPanel_;
    QWidget* buttonBar_;
    QGroupBox* fieldsBox_;
    QLabel* oldCaption_;
    QLabel* newCaption_;
    QLabel* confirmCaption_;
    QLineEdit* oldPasswordEdit_;
    QLineEdit* newPasswordEdit_;
    QLineEdit* confirmNewPasswordEdit_;
    TButtonLabel* submitButton_;
};
