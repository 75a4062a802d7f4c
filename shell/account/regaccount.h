#pragma once
#include "shell/base/framebase.h"
#include "shell/base/imagebutton.h"

#include <functional>

class QGroupBox;
class QLabel;
class TBgEdit;
class TClickLabel;
class TLinkTabs;
class TRichEditURL;

// The registration frame of the start window: an account by mobile (an SMS code the user
// sends, then a password), by user name or by e-mail. Every server call waits behind the
// wait box over the start window; boxes are owned by the start window too.
class TfmRegAccount final : public TfmBaseP {
    Q_OBJECT
public:
    explicit TfmRegAccount(QWidget* owner = nullptr);

    // Selects the mobile tab (which asks for a new SMS code) and shows every edit unfocused.
    void ResetView();
    QString GetAccountText() const;
    QString GetPasswordText() const;

    // Raised with 1 once an account has been opened.
    std::function<void(QObject* sender, int result)> OnRegistered;

    void Labellink1Click(int tag);
    void Label8Click();
    void LabelXieYiClick();
    void RichEditURL1URLClick();
    void LabelbtnsubmitClick();
    void LabelbtnokClick();

    int CurrentTab() const { return currentTab_; }
    int RegistrationKind() const { return kind_; }
    QString AuthCode() const { return authCode_; }

    TLinkTabs* Paneltoptitletab() const { return tabs_; }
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
    TClickLabel* Label8() const { return label8_; }
    TClickLabel* LabelXieYi() const { return labelXieYi_; }
    TBgEdit* Edit1() const { return edit1_; }
    TBgEdit* EdtPassword() const { return edtPassword_; }
    TBgEdit* EdtconPassword() const { return edtconPassword_; }
    TBgEdit* Edtimage() const { return edtimage_; }
    TBgEdit* EditPwd() const { return editPwd_; }
    TBgEdit* EditPwdConfirm() const { return editPwdConfirm_; }
    TClickLabel* Labelbtnsubmit() const { return labelbtnsubmit_; }
    TClickLabel* Labelbtnok() const { return labelbtnok_; }
    TClickLabel* Imagebtnsubmit() const { return imagebtnsubmit_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void PlacePanels();
    void BuildMobilePanel();
    void BuildNamePanel();
    void LoadTexts();
    void ShowKind(int tab);
    void RequestSmsCode();
    void WriteSmsInstruction(const QString& format, const QString& code, const QString& gateway);
    void Box(const QString& text, const QString& caption = {});
    void Raise();

    int currentTab_ = -1;
    int kind_ = 0;
    QString authCode_;
    tagImgBtnFilename buttonNames_;

    TLinkTabs* tabs_;
    QWidget* panel7_ = nullptr;
    QWidget* panel9_ = nullptr;
    QWidget* panel8_ = nullptr;
    QWidget* panel1_ = nullptr;
    QLabel* label11_ = nullptr;
    QWidget* panel5_ = nullptr;
    TRichEditURL* richEditURL1_ = nullptr;
    QLabel* label5_ = nullptr;
    QLabel* image2_ = nullptr;
    QGroupBox* groupBox1_ = nullptr;
    QLabel* label19_ = nullptr;
    QLabel* label20_ = nullptr;
    QLabel* label21_ = nullptr;
    TBgEdit* editPwd_ = nullptr;
    TBgEdit* editPwdConfirm_ = nullptr;
    TClickLabel* imagebtnok_ = nullptr;
    TClickLabel* labelbtnok_ = nullptr;
    QLabel* label1_ = nullptr;
    QLabel* label2_ = nullptr;
    QLabel* label3_ = nullptr;
    TBgEdit* edit1_ = nullptr;
    TBgEdit* edtPassword_ = nullptr;
    TBgEdit* edtconPassword_ = nullptr;
    TClickLabel* label8_ = nullptr;
    QLabel* image1_ = nullptr;
    TBgEdit* edtimage_ = nullptr;
    QLabel* label7_ = nullptr;
    TClickLabel* labelXieYi_ = nullptr;
    TClickLabel* imagebtnsubmit_ = nullptr;
    TClickLabel* labelbtnsubmit_ = nullptr;
};
