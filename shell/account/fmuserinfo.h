#pragma once
#include "shell/base/framebase.h"

#include <memory>
#include <optional>

class QGroupBox;
class QLabel;
class TButtonLabel;
class TLinkLabel;

// The bare number of a mobile account written "00<code>-<number>": the text behind the first
// "-", or the whole account when it has none.
QString MobileDisplayText(const QString& account);

// The personal-information page: the account's user name, bound mobile number and e-mail
// address and its photo, with the actions to set the user name once, bind or unbind the mobile
// number and the address, and change the photo. Every service call runs on an operation thread
// behind the wait box; a record is read only after its thread has ended.
class TfmUserinfo final : public TfmBaseP {
    Q_OBJECT
public:
    explicit TfmUserinfo(QWidget* owner = nullptr);
    ~TfmUserinfo() override;

    void LoadTexts();
    // The photo from the local user table, then the information from the service.
    void Reload();
    void LoadPhoto();
    void LoadUserInfo();

    void ChooseUserName();
    void BindOrUnbindMobile();
    void BindOrUnbindMail();
    void PhotoLinkClick();

    QString MobileAccount() const { return mobileAccount_; }
    QString UserName() const { return userName_; }

    // The row captions: user name, mobile, e-mail.
    QLabel* UserNameCaption() const { return userNameCaption_; }
    QLabel* MobileCaption() const { return mobileCaption_; }
    QLabel* MailCaption() const { return mailCaption_; }
    QLabel* UserNameLabel() const { return userNameLabel_; }
    QLabel* MobileLabel() const { return mobileLabel_; }
    QLabel* MailLabel() const { return mailLabel_; }
    TButtonLabel* QoNumberButton() const { return qoNumberButton_; }
    TButtonLabel* MobileButton() const { return mobileButton_; }
    TButtonLabel* MailButton() const { return mailButton_; }
    int MobileTag() const { return mobileTag_; }
    int MailTag() const { return mailTag_; }
    QLabel* PhotoImage() const { return photoImage_; }
    // The link under the photo that changes it.
    TLinkLabel* PhotoLink() const { return photoLink_; }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void PlaceCaptionColumn();
    // Runs `thread` behind the wait box showing text `text`; true when it ended, so that its
    // record may be read. `code` receives the operation's code.
    bool RunUserOp(const std::shared_ptr<TThreadBase>& thread, int text, int& code);
    // Runs the operation `start` makes on a record of `request` and tells whether the service
    // accepted it; on failure the result text shows and an expired session leads to a new login.
    template <class R>
    bool Submit(std::shared_ptr<TThreadBase> (*start)(std::shared_ptr<R>), decltype(R::request) request);
    void Box(const QString& text, const QString& caption = {});
    void BindMobile();
    // The unbinding password; nothing when the box was cancelled.
    std::optional<QString> AskPassword();
    void UnbindMobile();
    void BindMail();
    void UnbindMail();
    void EditPhoto();
    void ShowMobile();
    void ShowMail();
    void ShowUserName();

    QString mobileAccount_;
    QString mail_;
    QString userName_;
    int mobileTag_ = 1;
    int mailTag_ = 1;
    QGroupBox* infoBox_;
    QLabel* userNameCaption_;
    QLabel* userNameLabel_;
    TButtonLabel* qoNumberButton_;
    QLabel* mobileCaption_;
    QLabel* mobileLabel_;
    TButtonLabel* mobileButton_;
    QLabel* mailCaption_;
    QLabel* mailLabel_;
    TButtonLabel* mailButton_;
    QWidget* photoFrame_;
    QLabel* photoImage_;
    TLinkLabel* photoLink_;
};
