#pragma once
#include "shell/base/framebase.h"

#include <functional>

class QLabel;
class QLineEdit;
class TButtonLabel;
class TImageButton;
class TfmAccountTab;

// Entry of one account of any kind: the kind strip, a dialling-code picker for mobile
// numbers, one edit and an OK button. Checks the account and hands the accepted form
// (mobile numbers as "00code-number") to its host.
class TfmAddUser : public TfmBaseP {
    Q_OBJECT
public:
    static constexpr QColor kEditFrameColour{13, 111, 184};
    static constexpr QColor kEditTextColour{50, 50, 50};

    explicit TfmAddUser(QWidget* owner = nullptr);
    ~TfmAddUser() override;

    // 1 accepted (Account() holds it and the edit is emptied), 0 nothing entered, -1
    // refused (a message was shown). A kind not yet chosen (-1) is checked as a mobile number.
    int CheckAccount();
    QString Account() const { return account_; }
    // Raised by OK (or Enter in the edit) after an accepted check. The kind is -1 while no
    // kind was chosen on the strip.
    std::function<void(int kind, const QString& account)> OnAccountEntered;

    QString IntlCode() const { return intlCode_; }

    TfmAccountTab* AccountTab() const { return accountTab_; }
    QLineEdit* LoginNameEdit() const { return loginNameEdit_; }
    TButtonLabel* OkButton() const { return okButton_; }
    QLabel* DialCodeLabel() const { return dialCodeLabel_; }
    // The arrow beside the dialling code that opens the country list.
    TImageButton* CodeButton() const { return codeButton_; }
    QWidget* DialCodePicker() const { return dialCodePicker_; }

    void CodeButtonClick();
    void OkClick();

private:
    void LoadTexts();
    void OnAccountKindChanged(int kind);
    void ShowMobileHint();
    void SetEditHint(const QString& hint);

    int kind_ = 0;
    QString account_;
    QString intlCode_ = QStringLiteral("86");
    QString headCode_;
    TfmAccountTab* accountTab_;
    TButtonLabel* okButton_;
    QWidget* dialCodePicker_;
    QLabel* dialCodeLabel_;
    TImageButton* codeButton_;
    QLineEdit* loginNameEdit_;
};
