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

    void LabelbtnsubmitClick();
    void Label1Click();
    void Label2Click();
    void ImagexialaClick();
    // One tick of the logging-in dots: "." , ". . ", ". . .", none, over and over.
    void Timer2Timer();

    // Remembered accounts.
    void LoadRememberedAccounts();
    void FillFromAccount(tagLoginParam& account);
    void BuildAccountRows();
    void AccountRowClick(TAccountRow* row);
    void AccountRowDeleteClick(TAccountRow* row);
    void SaveRememberedAccount();
    // Puts an account in the edits; `password` is plain.
    void PresetAccount(const QString& account, const QString& password, LoginPreset preset);

    int AccountKind() const { return kind_; }
    QString IntlCode() const { return intlCode_; }
    QString LoginAccount() const { return loginAccount_; }
    int RememberedCount() const { return rememberedCount_; }

    QStackedWidget* Views() const { return views_; }
    QWidget* Panel1() const { return panel1_; }
    QWidget* Panel2() const { return panel2_; }
    TfmAccountTab* FmAccountTab1() const { return fmAccountTab1_; }
    QLineEdit* Edtloginname() const { return edtloginname_; }
    QLineEdit* Edtpassword() const { return edtpassword_; }
    QCheckBox* CheckBoxSetPwd() const { return checkBoxSetPwd_; }
    QWidget* Panel7() const { return panel7_; }
    QWidget* Panel5() const { return panel5_; }
    QWidget* Panel8() const { return panel8_; }
    QWidget* Panel3() const { return panel3_; }
    TLinkLabel* PassLink() const { return passLink_; }
    TLinkLabel* RegisterLink() const { return registerLink_; }
    QLabel* Label3() const { return label3_; }
    QLabel* Label4() const { return label4_; }
    QLabel* Label5() const { return label5_; }
    TImageButton* Imagebtnsubmit() const { return imagebtnsubmit_; }
    TImageButton* Imagexiala() const { return imagexiala_; }
    QLabel* Image1() const { return image1_; }
    QWidget* Panelhistory() const { return panelhistory_; }
    // The arrow at the end of the account field that opens the remembered accounts.
    QToolButton* HistoryArrow() const { return historyArrow_; }
    QScrollArea* ScrollBox1() const { return scrollBox1_; }
    // The rows of the remembered-account list that are still there, top first.
    QList<TAccountRow*> AccountRows() const;
    QTimer* Timer1() const { return timer1_; }
    QTimer* Timer2() const { return timer2_; }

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
    void Timer1Timer();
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
    LoginPreset preset_ = LoginPreset::RememberedAccounts;
    QList<tagLoginParam> accounts_;
    std::shared_ptr<TLoginThread> thread_;

    QStackedWidget* views_;
    QWidget* panel1_ = nullptr;
    QWidget* panel2_ = nullptr;
    TfmAccountTab* fmAccountTab1_ = nullptr;
    QWidget* panel7_ = nullptr;
    QWidget* panel5_ = nullptr;
    QWidget* panel8_ = nullptr;
    QWidget* panel3_ = nullptr;
    QLabel* image1_ = nullptr;
    QLabel* image2_ = nullptr;
    QLabel* label3_ = nullptr;
    TImageButton* imagexiala_ = nullptr;
    QLineEdit* edtloginname_ = nullptr;
    QToolButton* historyArrow_ = nullptr;
    QLineEdit* edtpassword_ = nullptr;
    QCheckBox* checkBoxSetPwd_ = nullptr;
    TImageButton* imagebtnsubmit_ = nullptr;
    TLinkLabel* passLink_ = nullptr;
    TLinkLabel* registerLink_ = nullptr;
    QLabel* linkSeparator_ = nullptr;
    QLabel* image5_ = nullptr;
    QLabel* label4_ = nullptr;
    QLabel* label5_ = nullptr;
    QWidget* panelhistory_ = nullptr;
    QScrollArea* scrollBox1_ = nullptr;
    QWidget* rowHolder_ = nullptr;
    QTimer* timer1_;
    QTimer* timer2_;
};
