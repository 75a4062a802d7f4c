#pragma once
#include "shell/account/accountframe.h"
#include "shell/account/newpasswordbox.h"
#include "shell/base/imagebutton.h"

#include <functional>

class QLabel;
class TBgEdit;
class TLinkLabel;
class TRichEditURL;

// The password-recovery frame of the start window: by mobile (an SMS code the user sends from
// the bound phone, then a new password), by e-mail (the service mails instructions), or the
// support contact. Every server call waits behind the wait box over the start window; boxes
// are owned by the start window too.
class TfmFindPassword final : public TfmAccountFrame {
    Q_OBJECT
public:
    explicit TfmFindPassword(QWidget* owner = nullptr);

    // Selects the mobile way at its number entry and shows both password edits unfocused.
    void ResetView();

    // The account whose password was just set (the normalised mobile account) and the new
    // password, for the login dialog that follows.
    QString ResetAccount;
    QString ResetPassword;
    // Raised with 1 once a new password has been set.
    std::function<void(QObject* sender, int result)> OnPasswordReset;

    void ImagexialaClick();
    void Label14Click();
    void RichEditURL1URLClick();
    void LabelbtnsubmitClick();
    void Label1Click();
    // The dialling code chosen in the country dialog: the number's box and hints follow it.
    void SetIntlCountry(const QString& intlCode, const QString& headCode);

    QString IntlCode() const { return intlCode_; }
    QString HeadCode() const { return headCode_; }
    QString MobileAccount() const { return mobileAccount_; }
    QString AuthCode() const { return authCode_; }

    QWidget* Panel5() const { return panel5_; }
    QWidget* Panel6() const { return panel6_; }
    QWidget* Panel7() const { return panel7_; }
    QWidget* Panel10() const { return panel10_; }
    QWidget* Panel11() const { return panel11_; }
    QWidget* Panel12() const { return panel12_; }
    QLabel* Label11() const { return label11_; }
    QLabel* Label3() const { return label3_; }
    // The service's web site under the support text of the third way.
    TLinkLabel* SupportLink() const { return supportLink_; }
    TImageButton* Imagexiala() const { return imagexiala_; }
    TBgEdit* Edit6() const { return edit6_; }
    TBgEdit* Edit5() const { return edit5_; }
    TBgEdit* EditPwd() const { return groupBox1_->Password(); }
    TBgEdit* EditPwdConfirm() const { return groupBox1_->Confirm(); }
    TRichEditURL* RichEditURL1() const { return richEditURL1_; }
    // The number step's button, the mail way's button and the new password's.
    TImageButton* Image3() const { return image3_; }
    TImageButton* Image5() const { return image5_; }
    TImageButton* Imagebtnsubmit() const { return groupBox1_->Button(); }

protected:
    void ShowTab(int way) override;

private:
    void BuildMobileWay();
    void BuildMailWay();
    void BuildOtherWay();
    void LoadTexts();
    void ShowStep(QWidget* step);
    void WriteSmsInstruction(const QString& format, const QString& number, const QString& code, const QString& gateway);

    QString smsFormat_;
    QString smsLinkText_;
    QString intlCode_ = QStringLiteral("86");
    QString headCode_;
    QString mobileAccount_;
    QString authCode_;
    tagImgBtnFilename submitNames_;
    tagImgBtnFilename stepNames_;

    QWidget* panel5_ = nullptr;
    QWidget* panel8_ = nullptr;
    QWidget* panel10_ = nullptr;
    QWidget* panel11_ = nullptr;
    QWidget* panel12_ = nullptr;
    QWidget* panel6_ = nullptr;
    QWidget* panel7_ = nullptr;
    QLabel* label10_ = nullptr;
    QFrame* codeBox_ = nullptr;
    QLabel* label11_ = nullptr;
    TImageButton* imagexiala_ = nullptr;
    TBgEdit* edit6_ = nullptr;
    TImageButton* image3_ = nullptr;
    TRichEditURL* richEditURL1_ = nullptr;
    TNewPasswordBox* groupBox1_ = nullptr;
    QLabel* label8_ = nullptr;
    TBgEdit* edit5_ = nullptr;
    TImageButton* image5_ = nullptr;
    QLabel* label3_ = nullptr;
    TLinkLabel* supportLink_ = nullptr;
};
