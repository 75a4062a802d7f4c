#pragma once
#include "shell/areas/areainterfaces.h"
#include "shell/base/framebase.h"
#include "shell/web/productaddress.h"

class IWebModule;
class QLabel;
class QListView;
class QSplitter;
class QStackedWidget;
class QStandardItemModel;
class QTimer;
class TButtonLabel;
class TfmDefTabBtn;
class TfmMarketBaseChrome;
class TfmMarketWebClient;

// The market area: supply, demand and the publishing centre in a list on the left, the offer
// list with its tabs, a side browser for the pages opened from it, and a card's product page
// over all of it.
class TfmMarketView final : public TfmBaseP, public IMarketArea {
    Q_OBJECT
public:
    TfmMarketView(QWidget* owner, IWebModule& web);
    ~TfmMarketView() override;

    void ShowCardProducts(const QString& cardId) override;

    // Fills the list and loads the first offer page (the first tick of the start timer).
    void InitLists();
    void LoadTab(int index);
    void SectionClick(const QModelIndex& index);
    void PublishOffer();
    void OnChromeRequest(TFrameRequest& request);
    void ReloadOffers();
    // Shows a link of the offer list in the side browser.
    void OpenLinkAside(const QString& address);
    void ShowSidePanel(bool visible);
    void CloseProductClick();

    MarketOffers ListedOffers() const { return offers_; }
    int CurrentTab() const { return currentTab_; }
    bool SidePanelShown() const;
    QListView* SectionList() const { return sectionList_; }
    QStandardItemModel* ListModel() const { return listModel_; }
    TfmDefTabBtn* Tabs() const { return tabs_; }
    TButtonLabel* PublishButton() const { return publishButton_; }
    TfmMarketBaseChrome* SideBrowser() const { return sideBrowser_; }
    TfmMarketBaseChrome* PublishingCentre() const { return publishingCentre_; }
    TfmMarketBaseChrome* ProductPage() const { return productPage_; }
    TfmMarketWebClient* OfferList() const { return offerList_; }
    // Page in front: 0 the market, 1 a card's product page.
    int FrontPage() const;
    // Market page in front: 0 the offer list, 1 the publishing centre.
    int FrontContent() const;
    TImageButton* ProductCloseButton() const { return productCloseButton_; }
    QTimer* InitTimer() const { return initTimer_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* MakeMarketPage();
    QWidget* MakeProductPage();
    void SelectSupplyRow(MarketOffers offers, int captionId);

    IWebModule& web_;
    QStackedWidget* pages_ = nullptr;
    QStackedWidget* content_ = nullptr;
    QWidget* mainPanel_ = nullptr;
    QWidget* myPublishPanel_ = nullptr;
    QWidget* sidePanel_ = nullptr;
    QSplitter* offerSplitter_ = nullptr;
    QListView* sectionList_ = nullptr;
    QStandardItemModel* listModel_ = nullptr;
    TfmDefTabBtn* tabs_ = nullptr;
    TButtonLabel* publishButton_ = nullptr;
    TfmMarketBaseChrome* sideBrowser_ = nullptr;
    TfmMarketBaseChrome* publishingCentre_ = nullptr;
    TfmMarketBaseChrome* productPage_ = nullptr;
    TfmMarketWebClient* offerList_ = nullptr;
    QLabel* productTitle_ = nullptr;
    TImageButton* productCloseButton_ = nullptr;
    QTimer* initTimer_ = nullptr;
    MarketOffers offers_ = MarketOffers::Supply;
    int currentTab_ = 0;
};
