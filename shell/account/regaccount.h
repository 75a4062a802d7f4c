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

    void CheckNameClick();
    void AgreementClick();
    void SmsSentClick();
    void RegisterClick();
    void SetPasswordClick();

    int RegistrationKind() const { return kind_; }
    QString AuthCode() const { return authCode_; }

    QWidget* MobilePanel() const { return mobilePanel_; }
    QWidget* SmsWaysPanel() const { return smsWaysPanel_; }
    QWidget* MobilePasswordPanel() const { return mobilePasswordPanel_; }
    QWidget* NamePanel() const { return namePanel_; }
    TRichEditURL* SmsInstruction() const { return smsInstruction_; }
    QLabel* AccountCaption() const { return accountCaption_; }
    QLabel* AppWayLabel() const { return appWayLabel_; }
    // The second way's picture: the QR code of the service's site.
    QLabel* SiteQrImage() const { return siteQrImage_; }
    TLinkLabel* CheckNameLink() const { return checkNameLink_; }
    TLinkLabel* AgreementLink() const { return agreementLink_; }
    TBgEdit* AccountEdit() const { return accountEdit_; }
    TBgEdit* PasswordEdit() const { return passwordEdit_; }
    TBgEdit* ConfirmPasswordEdit() const { return confirmPasswordEdit_; }
    TBgEdit* NewPasswordEdit() const { return newPasswordBox_->Password(); }
    TBgEdit* ConfirmNewPasswordEdit() const { return newPasswordBox_->Confirm(); }
    TImageButton* NewPasswordButton() const { return newPasswordBox_->Button(); }
    TImageButton* SubmitButton() const { return submitButton_; }

protected:
    void ShowTab(int tab) override;
    bool RetakesChosenTab(int tab) const override;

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

    QWidget* mobilePanel_ = nullptr;
    QWidget* smsWaysPanel_ = nullptr;
    QWidget* mobilePasswordPanel_ = nullptr;
    QWidget* namePanel_ = nullptr;
    QLabel* smsWayLabel_ = nullptr;
    QWidget* smsTextHolder_ = nullptr;
    TRichEditURL* smsInstruction_ = nullptr;
    QLabel* appWayLabel_ = nullptr;
    QLabel* siteQrImage_ = nullptr;
    TNewPasswordBox* newPasswordBox_ = nullptr;
    QLabel* accountCaption_ = nullptr;
    QLabel* passwordCaption_ = nullptr;
    QLabel* confirmCaption_ = nullptr;
    TBgEdit* accountEdit_ = nullptr;
    TBgEdit* passwordEdit_ = nullptr;
    TBgEdit* confirmPasswordEdit_ = nullptr;
    TLinkLabel* checkNameLink_ = nullptr;
    QLabel* imageCodePicture_ = nullptr;
    TBgEdit* imageCodeEdit_ = nullptr;
    QLabel* agreementLabel_ = nullptr;
    TLinkLabel* agreementLink_ = nullptr;
    TImageButton* submitButton_ = nullptr;
};
