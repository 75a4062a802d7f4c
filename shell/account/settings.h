#pragma once
#include "shell/base/baseform.h"

class TLinkLabel;
class TfmUserinfo;

// The settings dialog: a tab column on the left and the page of the marked tab; its one page
// is the user's personal information. The caller shows the page, then runs the dialog modally.
class TfrmSettings final : public TBaseForm {
    Q_OBJECT
public:
    static constexpr QColor kColumnColour{213, 213, 213};

    explicit TfrmSettings(QWidget* owner = nullptr);
    ~TfrmSettings() override;

    void LoadTexts();
    // Marks the personal-information tab, shows its page and reloads it from the service.
    void ShowUserInfoPage();
    void Label1Click();

    // The personal-information tab of the left column.
    TLinkLabel* UserInfoTab() const { return userInfoTab_; }
    TfmUserinfo* FmUserinfo1() const { return fmUserinfo1_; }
    bool UserInfoTabMarked() const { return marked_; }

private:
    QWidget* panel1_;
    QWidget* panel2_;
    TLinkLabel* userInfoTab_;
    TfmUserinfo* fmUserinfo1_;
    bool marked_ = false;
};
