#pragma once
#include "shell/base/baseform.h"

class QCheckBox;
class TLinkLabel;
class TfmUserinfo;

// The settings dialog: a tab column on the left and the page of the marked tab: the user's
// personal information, and the desktop switches (start at login, open card files). The caller
// shows the personal-information page, then runs the dialog modally.
class TfrmSettings final : public TBaseForm {
    Q_OBJECT
public:
    static constexpr QColor kColumnColour{213, 213, 213};

    explicit TfrmSettings(QWidget* owner = nullptr);
    ~TfrmSettings() override;

    void LoadTexts();
    // Marks the personal-information tab, shows its page and reloads it from the service.
    void ShowUserInfoPage();
    void UserInfoTabClick();
    // Marks the desktop tab and shows its switches as the settings hold them.
    void ShowDesktopPage();

    // The personal-information tab of the left column.
    TLinkLabel* UserInfoTab() const { return userInfoTab_; }
    TfmUserinfo* UserInfoPage() const { return userInfoPage_; }
    bool UserInfoTabMarked() const { return marked_; }
    TLinkLabel* DesktopTab() const { return desktopTab_; }
    QCheckBox* AutoRunBox() const { return autoRunBox_; }
    QCheckBox* CardFileBox() const { return cardFileBox_; }

private:
    void MarkTab(TLinkLabel* tab);
    void SetAutoRun(bool on);
    void SetCardFileDefault(bool on);

    QWidget* tabColumn_;
    QWidget* pageArea_;
    TLinkLabel* userInfoTab_;
    TLinkLabel* desktopTab_;
    TfmUserinfo* userInfoPage_;
    QWidget* desktopPage_;
    QCheckBox* autoRunBox_;
    QCheckBox* cardFileBox_;
    bool marked_ = false;
};
