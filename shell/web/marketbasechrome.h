#pragma once
#include "shell/base/framebase.h"
#include "shell/web/bridgecommands.h"

class IWebModule;
class IWebView;
class QLabel;
class TLoadingBar;
struct tagDownCardNewParam;

// A product page with a title bar, a loading bar and the tesvari:// bridge: the page's
// requests are carried out here and answered by calling its onTesvariResult. Asks its owner
// to reload its list through OnReloadList, and for a chat with a card's owner through
// OnRequest (MainRequest::OpenChat).
class TfmMarketBaseChrome final : public TfmBaseP {
    Q_OBJECT
public:
    TfmMarketBaseChrome(QWidget* owner, IWebModule& web);
    ~TfmMarketBaseChrome() override;

    // What product/submit/close does: 1 reload the stored address, 2 ask the owner to reload
    // its list, anything else nothing.
    int Mode = 0;
    std::function<void()> OnReloadList;

    void LoadUrl(const QString& address);
    void ShowTitleBar(bool visible);

    // Decides a main-frame navigation to `address` asked by the frame at `requester`: true
    // cancels it. A bridge command runs after the navigation callback has returned, and only
    // for a frame of the product pages' or the service's own origin; one that changes data
    // (publishing a card) only for a frame of the product pages' origin on a user's gesture.
    bool HandleSchemeUrl(const QString& address, const QString& requester, bool userGesture);

    QString Address() const { return address_; }
    IWebView* View() const { return view_; }
    QLabel* CaptionLabel() const { return captionLabel_; }
    TLoadingBar* LoadingBar() const { return loadingBar_; }

private:
    void RunCommand(TBridgeCommand command, const QString& address);
    void Answer(const QString& statement);
    QString GetMyCardsJson();
    QString PickManuDate();
    QString PickImageBase64();
    void ShowUserCardPopup(const QString& address);
    // Null when none came; `code` is then the operation's code.
    std::unique_ptr<tagDownCardNewParam> DownloadCardById(const QString& cardId, int& code);
    void PlaceLoadingBar();
    void OnTitle(const QString& title);

    void resizeEvent(QResizeEvent* e) override;

    QWidget* popupTopBar_;
    QLabel* captionLabel_;
    TLoadingBar* loadingBar_;
    IWebView* view_;
    QString address_;
    QString title_;
};
