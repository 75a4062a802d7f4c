#pragma once
#include "shell/base/framebase.h"

class IWebModule;
class IWebView;
class TLoadingBar;

// The market's offer list: a page with a loading bar. Links marked "openlink=true" are not
// shown here but handed to OnOpenLink.
class TfmMarketWebClient final : public TfmBaseP {
    Q_OBJECT
public:
    TfmMarketWebClient(QWidget* owner, IWebModule& web);
    ~TfmMarketWebClient() override;

    std::function<void(const QString& address)> OnOpenLink;

    void LoadUrl(const QString& address);
    void Reload();
    // True cancels the navigation to `address`.
    bool CheckLink(const QString& address);

    IWebView* View() const { return view_; }
    TLoadingBar* LoadingBar() const { return loadingBar_; }

private:
    void resizeEvent(QResizeEvent* e) override;

    TLoadingBar* loadingBar_;
    IWebView* view_;
};
