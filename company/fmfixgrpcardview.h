#pragma once
#include "company/membercardview.h"

#include <memory>

// All members of a company's fixed group at once, without pages, with the shared member list's
// departments and cards. A person's company, or a department member's title, follows the name
// in grey. The member list lives in the cache the view is given, so it outlives the view.
class TfmFixgrpCardView final : public TfmMemberCardView {
    Q_OBJECT
public:
    explicit TfmFixgrpCardView(QWidget* owner = nullptr);

    // Keeps the group and the company and lists the members held in `cache`, fetching them
    // when it holds none. Without a cache the view keeps its own.
    void ShowFixedGroup(const tagComFixgroupParam& group, const QString& companyId,
                        std::shared_ptr<TFixGroupCache> cache = {});
    // Fetches the members again, from the group's root with both arrows' history dropped.
    void Reload();

    // A fixed group's members offer no menu.
    bool PrepareMemberMenu() override;

    // The kind of the group's own node: the company page's row kind of the fixed group.
    int RootKind() const { return rootKind_; }

protected:
    void ShowRoot() override;
    std::optional<TDeptLevel>* DepartmentLevel(const QString& node) override;

private:
    bool FetchMembers();

    tagComFixgroupParam group_;
    int rootKind_ = 0;
    std::shared_ptr<TFixGroupCache> cache_;
};
