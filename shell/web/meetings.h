#pragma once
#include "shell/base/framebase.h"

class IWebModule;
class IWebView;
class QLabel;

// The meetings area: the service's meetings pages with back, forward, home and refresh.
class TfmMeetings final : public TfmBaseP {
    Q_OBJECT
public:
    TfmMeetings(QWidget* owner, IWebModule& web);
    ~TfmMeetings() override;

    // Builds the home address for the current session and user and goes there.
    void GoHome();

    IWebView* View() const { return view_; }
    TImageButton* BackButton() const { return backButton_; }
    TImageButton* ForwardButton() const { return forwardButton_; }
    TImageButton* HomeButton() const { return homeButton_; }
    TImageButton* RefreshButton() const { return refreshButton_; }

private:
    TImageButton* MakeButton(QWidget* parent, const char* name, const tagImgBtnFilename& pictures);
    void LoadTexts();

    IWebModule& web_;
    IWebView* view_ = nullptr;
    QString home_;
    TImageButton* backButton_ = nullptr;
    TImageButton* forwardButton_ = nullptr;
    TImageButton* homeButton_ = nullptr;
    TImageButton* refreshButton_ = nullptr;
};
