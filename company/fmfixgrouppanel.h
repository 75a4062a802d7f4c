#pragma once
#include "records/companyrecords.h"
#include "shell/base/framebase.h"

#include <memory>

class QLabel;
class QStackedWidget;
class TfmDefTabBtn;
class TfmFixgrpCardView;
class TfmNotice;
struct TFixGroupCache;

// The right side of a fixed group's row on the company page: the group's members and, for the
// scopes that have them, its notices, each on a tab; a refresh picture reloads the tab shown.
class TfmFixGroupPanel final : public TfmBaseP {
    Q_OBJECT
public:
    enum Tab : int { kMembersTab = 0, kNoticesTab = 1 };

    explicit TfmFixGroupPanel(QWidget* owner = nullptr);

    // Called once, right after construction: keeps the group and builds the tabs it has. The
    // members come from `cache` (the company page's, per fixed group) when it holds them.
    void SetGroup(const tagComFixgroupParam& group, const QString& companyId,
                  std::shared_ptr<TFixGroupCache> cache = {});
    // Selects the members tab and lists the members.
    void ShowMembers();
    // The tab strip's choice: the notices load the first time their tab is chosen.
    void OnTabChange(int index);
    // Reloads the tab shown: the members from the service, or the notices' current page.
    void Image15Click();

    int CurrentTab() const { return currentTab_; }
    TfmDefTabBtn* TabStrip() const { return fmDefTabBtn1_; }
    TfmFixgrpCardView* MemberView() const { return fmFixgrpCardView1_; }
    // Null for a group whose notices the panel does not offer.
    TfmNotice* NoticeView() const { return fmNotice1_; }
    QLabel* Image15() const { return image15_; }

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    tagComFixgroupParam group_;
    QString companyId_;
    std::shared_ptr<TFixGroupCache> cache_;
    int currentTab_ = kMembersTab;
    TfmDefTabBtn* fmDefTabBtn1_ = nullptr;
    QLabel* image15_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QWidget* panel2_ = nullptr;
    QWidget* panel3_ = nullptr;
    TfmFixgrpCardView* fmFixgrpCardView1_ = nullptr;
    TfmNotice* fmNotice1_ = nullptr;
};

// Makes the company page's fixed-group rows show a TfmFixGroupPanel.
void RegisterFixGroupPanels();
