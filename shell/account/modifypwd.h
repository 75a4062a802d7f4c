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

    QLineEdit* EditOld() const { return editOld_; }
    QLineEdit* EditPwd() const { return editPwd_; }
    QLineEdit* EditPwdConfirm() const { return editPwdConfirm_; }
    QLabel* Label1() const { return label1_; }
    QLabel* Label2() const { return label2_; }
    QLabel* Label3() const { return label3_; }
    TButtonLabel* Button1() const { return button1_; }

private:
    void Button1Click();
    void PlaceFields();

    QWidget* panel2_;
    QWidget* panel1_;
    QGroupBox* groupBox1_;
    QLabel* label1_;
    QLabel* label2_;
    QLabel* label3_;
    QLineEdit* editOld_;
    QLineEdit* editPwd_;
    QLineEdit* editPwdConfirm_;
    TButtonLabel* button1_;
};
