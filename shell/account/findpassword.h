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

    void DialCodeClick();
    void NumberNextClick();
    void SmsSentClick();
    void SetPasswordClick();
    void SendMailClick();
    // The dialling code chosen in the country dialog: the number's box and hints follow it.
    void SetIntlCountry(const QString& intlCode, const QString& headCode);

    QString IntlCode() const { return intlCode_; }
    QString MobileAccount() const { return mobileAccount_; }
    QString AuthCode() const { return authCode_; }

    QWidget* MobileWay() const { return mobileWay_; }
    QWidget* MailWay() const { return mailWay_; }
    QWidget* OtherWay() const { return otherWay_; }
    QWidget* NumberStep() const { return numberStep_; }
    QWidget* NewPasswordStep() const { return newPasswordStep_; }
    QWidget* SmsStep() const { return smsStep_; }
    QLabel* DialCodeLabel() const { return dialCodeLabel_; }
    QLabel* SupportText() const { return supportText_; }
    // The service's web site under the support text of the third way.
    TLinkLabel* SupportLink() const { return supportLink_; }
    TImageButton* DialCodeButton() const { return dialCodeButton_; }
    TBgEdit* MobileEdit() const { return mobileEdit_; }
    TBgEdit* MailEdit() const { return mailEdit_; }
    TBgEdit* NewPasswordEdit() const { return newPasswordBox_->Password(); }
    TBgEdit* ConfirmNewPasswordEdit() const { return newPasswordBox_->Confirm(); }
    TRichEditURL* SmsInstruction() const { return smsInstruction_; }
    // The number step's button, the mail way's button and the new password's.
    TImageButton* NumberNextButton() const { return numberNextButton_; }
    TImageButton* MailButton() const { return mailButton_; }
    TImageButton* NewPasswordButton() const { return newPasswordBox_->Button(); }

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

    QWidget* mobileWay_ = nullptr;
    QWidget* mobileSteps_ = nullptr;
    QWidget* numberStep_ = nullptr;
    QWidget* newPasswordStep_ = nullptr;
    QWidget* smsStep_ = nullptr;
    QWidget* mailWay_ = nullptr;
    QWidget* otherWay_ = nullptr;
    QLabel* numberPrompt_ = nullptr;
    QFrame* codeBox_ = nullptr;
    QLabel* dialCodeLabel_ = nullptr;
    TImageButton* dialCodeButton_ = nullptr;
    TBgEdit* mobileEdit_ = nullptr;
    TImageButton* numberNextButton_ = nullptr;
    TRichEditURL* smsInstruction_ = nullptr;
    TNewPasswordBox* newPasswordBox_ = nullptr;
    QLabel* mailPrompt_ = nullptr;
    TBgEdit* mailEdit_ = nullptr;
    TImageButton* mailButton_ = nullptr;
    QLabel* supportText_ = nullptr;
    TLinkLabel* supportLink_ = nullptr;
};
