#pragma once
#include "company/grouptabpanel.h"
#include "records/companyrecords.h"

#include <memory>

class TfmFixgrpCardView;
struct TFixGroupCache;

// The right side of a fixed group's row on the company page: the group's members and, for the
// scopes that have them, its notices, each on a tab; the refresh picture reloads the tab shown.
class TfmFixGroupPanel final : public TGroupTabPanel {
    Q_OBJECT
public:
    explicit TfmFixGroupPanel(QWidget* owner = nullptr);

    // Called once, right after construction: keeps the group and builds the tabs it has. The
    // members come from `cache` (the company page's, per fixed group) when it holds them.
    void SetGroup(const tagComFixgroupParam& group, const QString& companyId,
                  std::shared_ptr<TFixGroupCache> cache = {});
    // Selects the members tab and lists the members.
    void ShowMembers();

    TfmFixgrpCardView* MemberView() const { return memberView_; }
    // Null for a group whose notices the panel does not offer.
    TfmNotice* NoticeView() const { return hasNotices_ ? Notices() : nullptr; }

protected:
    void ReloadMembers() override;

private:
    tagComFixgroupParam group_;
    QString companyId_;
    std::shared_ptr<TFixGroupCache> cache_;
    bool hasNotices_ = false;
    TfmFixgrpCardView* memberView_ = nullptr;
};

// Makes the company page's fixed-group rows show a TfmFixGroupPanel.
void RegisterFixGroupPanels();
