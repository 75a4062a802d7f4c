#pragma once
#include "records/accountrecords.h"
#include "shell/base/framebase.h"
#include "shell/funcs/startparts.h"

#include <QColor>
#include <QList>

#include <memory>

class QCheckBox;
class QLabel;
class TImageButton;
class TLinkLabel;
class QLineEdit;
class QScrollArea;
class QStackedWidget;
class QTimer;
class QToolButton;
class TAccountRow;
class TLoginThread;
class TfmAccountTab;

// The login frame: account of one of three kinds and password, checked here and sent by a
// login thread while a progress view with a dot animation shows. Every result goes to the
// hosting window (ResultWindow) as 1034 with the code: the service's code after a login,
// -1 for password recovery, -2 for registration, -4 when the client is too old. Remembers
// the accounts that logged in and offers them under the account edit.
class TfmLogin : public TfmBaseP {
    Q_OBJECT
public:
    static constexpr QColor kFocusColour{13, 111, 184};
    static constexpr QColor kNoFocusColour{198, 198, 198};
    static constexpr QColor kProgressColour{80, 191, 82};

    explicit TfmLogin(QWidget* owner = nullptr);
    ~TfmLogin() override;

    void LoginClick();
    void ForgotPasswordClick();
    void RegisterClick();
    void DialCodeClick();
    // One tick of the logging-in dots: "." , ". . ", ". . .", none, over and over.
    void LoginDotsTick();

    // Remembered accounts.
    void LoadRememberedAccounts();
    void FillFromAccount(tagLoginParam& account);
    void BuildAccountRows();
    void AccountRowClick(TAccountRow* row);
    void AccountRowDeleteClick(TAccountRow* row);
    void SaveRememberedAccount();
    // Puts an account in the edits; `password` is plain.
    void PresetAccount(const QString& account, const QString& password, LoginPreset preset);
    // Renews the session of `account`, the one logged in: it shows and cannot be changed (its
    // kind and dialling code neither), the other remembered accounts are not offered, and its
    // remembered password and choice to remember it are filled in. A login here sends that
    // account text as it is.
    void FixAccount(const QString& account);
    bool AccountFixed() const { return !fixedAccount_.isEmpty(); }
    // A line that says why the window came (the session ended, or a login whose session the
    // service refused), in place of the account kinds; an empty text takes it away. A reader
    // speaks it as it shows (TNoticeLabel), with `more` after it, which its tool tip shows too.
    void SetNotice(const QString& text, const QString& more = {});

    int AccountKind() const { return kind_; }
    QString IntlCode() const { return intlCode_; }
    QString LoginAccount() const { return loginAccount_; }
    int RememberedCount() const { return rememberedCount_; }

    QStackedWidget* Views() const { return views_; }
    QWidget* InputView() const { return inputView_; }
    QWidget* ProgressView() const { return progressView_; }
    TfmAccountTab* AccountTab() const { return accountTab_; }
    QLineEdit* LoginNameEdit() const { return loginNameEdit_; }
    QLineEdit* PasswordEdit() const { return passwordEdit_; }
    QCheckBox* RememberPasswordBox() const { return rememberPasswordBox_; }
    QWidget* PasswordField() const { return passwordField_; }
    QWidget* DialCodePicker() const { return dialCodePicker_; }
    QWidget* LoginButtonHolder() const { return loginButtonHolder_; }
    TLinkLabel* ForgotPasswordLink() const { return forgotPasswordLink_; }
    TLinkLabel* RegisterLink() const { return registerLink_; }
    QLabel* DialCodeLabel() const { return dialCodeLabel_; }
    QLabel* NoticeLabel() const { return noticeLabel_; }
    QLabel* ProgressAccountLabel() const { return progressAccountLabel_; }
    QLabel* ProgressLabel() const { return progressLabel_; }
    TImageButton* SubmitButton() const { return submitButton_; }
    TImageButton* DialCodeButton() const { return dialCodeButton_; }
    QLabel* AccountKindIcon() const { return accountKindIcon_; }
    QLabel* PasswordIcon() const { return passwordIcon_; }
    QWidget* HistoryPanel() const { return historyPanel_; }
    // The arrow at the end of the account field that opens the remembered accounts.
    QToolButton* HistoryArrow() const { return historyArrow_; }
    QScrollArea* AccountListScroll() const { return accountListScroll_; }
    // The rows of the remembered-account list that are still there, top first.
    QList<TAccountRow*> AccountRows() const;
    QTimer* RememberedLoadTimer() const { return rememberedLoadTimer_; }

protected:
    void Dispatch(WinMsgEvent& msg) override;
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    void LoadTexts();
    void BuildInputView();
    void BuildProgressView();
    void BuildHistoryPanel();
    // The remembered accounts open on the arrow, the Down key or typing, never on focus alone:
    // the list covers the password field. A click outside closes it without choosing.
    void ShowAccountList();
    void OnAccountKindChanged(int kind);
    void ShowMobileHint();
    void SetAccountHint(const QString& hint);
    void OnLoginResult(WinMsgEvent& msg);
    void LoadRememberedOnOpen();
    // Puts the focus on the row `step` rows from `row`; above the first row it goes back to the
    // account edit.
    void MoveRowFocus(TAccountRow* row, int step);
    void CloseAccountList();

    int rowLimit_ = 3;
    int rememberedCount_ = 0;
    int rowHeight_ = 36;
    QString intlCode_ = QStringLiteral("86");
    QString headCode_;
    int kind_ = 0;
    QString loginAccount_;
    QString fixedAccount_;
    LoginPreset preset_ = LoginPreset::RememberedAccounts;
    QList<tagLoginParam> accounts_;
    std::shared_ptr<TLoginThread> thread_;

    QStackedWidget* views_;
    QWidget* inputView_ = nullptr;
    QWidget* progressView_ = nullptr;
    TfmAccountTab* accountTab_ = nullptr;
    QLabel* noticeLabel_ = nullptr;
    QWidget* accountField_ = nullptr;
    QWidget* passwordField_ = nullptr;
    QWidget* dialCodePicker_ = nullptr;
    QWidget* loginButtonHolder_ = nullptr;
    QLabel* accountKindIcon_ = nullptr;
    QLabel* passwordIcon_ = nullptr;
    QLabel* dialCodeLabel_ = nullptr;
    TImageButton* dialCodeButton_ = nullptr;
    QLineEdit* loginNameEdit_ = nullptr;
    QToolButton* historyArrow_ = nullptr;
    QLineEdit* passwordEdit_ = nullptr;
    QCheckBox* rememberPasswordBox_ = nullptr;
    TImageButton* submitButton_ = nullptr;
    TLinkLabel* forgotPasswordLink_ = nullptr;
    TLinkLabel* registerLink_ = nullptr;
    QLabel* linkSeparator_ = nullptr;
    QLabel* logoImage_ = nullptr;
    QLabel* progressAccountLabel_ = nullptr;
    QLabel* progressLabel_ = nullptr;
    QWidget* historyPanel_ = nullptr;
    QScrollArea* accountListScroll_ = nullptr;
    QWidget* rowHolder_ = nullptr;
    QTimer* rememberedLoadTimer_;
    QTimer* loginDotsTimer_;
};
