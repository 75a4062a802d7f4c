#pragma once
#include "shell/account/accountframe.h"
#include "shell/account/newpasswordbox.h"
#include "shell/base/imagebutton.h"

#include <functional>

class QLabel;
class TBgEdit;
class TLinkLabel;
class TRichEditURL;

// The registration frame of the start window: an account by mobile (an SMS code the user
// sends, then a password), by user name or by e-mail. Every server call waits behind the
// wait box over the start window; boxes are owned by the start window too.
class TfmRegAccount final : public TfmAccountFrame {
    Q_OBJECT
public:
    explicit TfmRegAccount(QWidget* owner = nullptr);

    // Selects the mobile tab (which asks for a new SMS code) and shows every edit unfocused.
    void ResetView();
    QString GetAccountText() const;
    QString GetPasswordText() const;

    // Raised with 1 once an account has been opened.
    std::function<void(QObject* sender, int result)> OnRegistered;

    void Label8Click();
    void LabelXieYiClick();
    void RichEditURL1URLClick();
    void LabelbtnsubmitClick();
    void LabelbtnokClick();

    int RegistrationKind() const { return kind_; }
    QString AuthCode() const { return authCode_; }

    QWidget* Panel7() const { return panel7_; }
    QWidget* Panel9() const { return panel9_; }
    QWidget* Panel8() const { return panel8_; }
    QWidget* Panel1() const { return panel1_; }
    TRichEditURL* RichEditURL1() const { return richEditURL1_; }
    QLabel* Label1() const { return label1_; }
    QLabel* Label5() const { return label5_; }
    // The second way's picture: the QR code of the service's site.
    QLabel* Image2() const { return image2_; }
    QLabel* Label11() const { return label11_; }
    TLinkLabel* Label8() const { return label8_; }
    TLinkLabel* LabelXieYi() const { return labelXieYi_; }
    TBgEdit* Edit1() const { return edit1_; }
    TBgEdit* EdtPassword() const { return edtPassword_; }
    TBgEdit* EdtconPassword() const { return edtconPassword_; }
    TBgEdit* Edtimage() const { return edtimage_; }
    TBgEdit* EditPwd() const { return groupBox1_->Password(); }
    TBgEdit* EditPwdConfirm() const { return groupBox1_->Confirm(); }
    TImageButton* Imagebtnok() const { return groupBox1_->Button(); }
    TImageButton* Imagebtnsubmit() const { return imagebtnsubmit_; }

protected:
    void ShowTab(int tab) override;

private:
    void BuildMobilePanel();
    void BuildNamePanel();
    void LoadTexts();
    void RequestSmsCode();
    void WriteSmsInstruction(const QString& format, const QString& code, const QString& gateway);
    void Raise();

    int kind_ = 0;
    QString authCode_;
    tagImgBtnFilename buttonNames_;

    QWidget* panel7_ = nullptr;
    QWidget* panel9_ = nullptr;
    QWidget* panel8_ = nullptr;
    QWidget* panel1_ = nullptr;
    QLabel* label11_ = nullptr;
    QWidget* panel5_ = nullptr;
    TRichEditURL* richEditURL1_ = nullptr;
    QLabel* label5_ = nullptr;
    QLabel* image2_ = nullptr;
    TNewPasswordBox* groupBox1_ = nullptr;
    QLabel* label1_ = nullptr;
    QLabel* label2_ = nullptr;
    QLabel* label3_ = nullptr;
    TBgEdit* edit1_ = nullptr;
    TBgEdit* edtPassword_ = nullptr;
    TBgEdit* edtconPassword_ = nullptr;
    TLinkLabel* label8_ = nullptr;
    QLabel* image1_ = nullptr;
    TBgEdit* edtimage_ = nullptr;
    QLabel* label7_ = nullptr;
    TLinkLabel* labelXieYi_ = nullptr;
    TImageButton* imagebtnsubmit_ = nullptr;
};
