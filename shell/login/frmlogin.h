#pragma once
#include "shell/base/baseform.h"
#include "shell/funcs/startparts.h"

class TfmLogin;

// The modal login window around the login frame. It ends when the frame reports (1034):
// with 1 for a result code of 0 or more (logged in), with 2 below (-1 password recovery,
// -2 registration, -4 client too old); closed by its title strip it ends with 0 and the
// result code 0.
class TfrmLogin final : public TBaseForm {
    Q_OBJECT
public:
    static constexpr QColor kTitleColour{13, 111, 184};
    static constexpr QColor kBorderColour{18, 69, 107};

    // Placed at the owner's client point (102, 101); without an owner centred on the screen.
    explicit TfrmLogin(QWidget* owner = nullptr);
    ~TfrmLogin() override;

    // Presets the account when it is not empty (TfmLogin::PresetAccount).
    void SetAccount(const QString& account, const QString& password, LoginPreset preset);
    // Logs in only `account`, the one whose session is renewed (TfmLogin::FixAccount); the
    // window opens in the password field, the first one that takes typing.
    void FixAccount(const QString& account);
    int GetResult() const { return result_; }

    TfmLogin* LoginFrame() const { return loginFrame_; }

protected:
    void WMThreadDone(WinMsgEvent& msg) override;

private:
    void LoadTexts();

    TfmLogin* loginFrame_;
    int result_ = 0;
};

// Runs a login window over `owner`, preset with the account (TfrmLogin::SetAccount), and
// reports how it ended: for the start window.
LoginRun RunLoginDialog(QWidget* owner, const QString& account, const QString& password, LoginPreset preset);
