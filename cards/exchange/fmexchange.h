#pragma once
#include "shell/areas/areainterfaces.h"
#include "shell/base/framebase.h"

#include <QList>

class QLabel;
class TImageButton;
class TLinkLabel;
class TfmExRequest;
class TfmMyquorel;

// The exchange area (area::kExchange): a back button, the tabs "自己的名片" and "交换请求" with the
// new-request mark, and the page of the current tab under them. The pages are made on first use.
class TfmExChange final : public TfmBaseP, public IExchangeArea {
    Q_OBJECT
public:
    static constexpr int kTabWidth = 60;

    explicit TfmExChange(QWidget* owner = nullptr);
    ~TfmExChange() override;

    // IExchangeArea
    void ShowPage(ExchangePage page) override;
    void ShowMyCards() override;
    void ShowRequestDot() override;
    void RefreshMyCards() override;
    void SetOnDefaultCardName(std::function<void(const QString& name)> handler) override;

    void LoadTexts();
    void HighlightTab(TLinkLabel* tab);
    void TabClick(TLinkLabel* tab);
    void BackClick();

    int CurrentTab() const { return currentTab_; }
    TLinkLabel* MyCardsTab() const { return tabs_[0]; }
    TLinkLabel* RequestsTab() const { return tabs_[1]; }
    QLabel* RequestDot() const { return requestDot_; }
    TImageButton* BackButton() const { return backButton_; }
    QWidget* Underline() const { return underline_; }
    QWidget* PagePanel() const { return pagePanel_; }
    TfmMyquorel* MyCards() const { return myCards_; }
    TfmExRequest* Requests() const { return requests_; }

private:
    void InitTabs();
    void PlaceTabs();

    int currentTab_ = -1;
    QList<TLinkLabel*> tabs_;
    TfmExRequest* requests_ = nullptr;
    TfmMyquorel* myCards_ = nullptr;
    std::function<void(const QString& name)> onDefaultCardName_;
    TImageButton* backButton_;
    QWidget* tabStrip_;
    QLabel* tabSeparator_;
    QLabel* requestDot_;
    QWidget* underline_;
    QWidget* pagePanel_;
};

// Makes the page the main window's exchange area.
void RegisterExchangeArea();
