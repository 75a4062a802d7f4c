/*
 * Builds the frame shown for a fixed group's row on the company page. The registered function
 * creates the panel, calls SetGroup and then ShowMembers; that order matters, since SetGroup
 * builds the tabs and stores the group and cache that ShowMembers hands to the member view.
 */
#include "company/fmfixgrouppanel.h"

#include "company/companyframes.h"
#include "company/companykinds.h"
#include "company/fmfixgrpcardview.h"
#include "company/resources/resourcerights.h"
#include "shell/tabs/deftabbtn.h"

namespace {
constexpr int kRefreshArea = 60;
}  // namespace

TfmFixGroupPanel::TfmFixGroupPanel(QWidget* owner) : TGroupTabPanel(owner, kRefreshArea)
{
    resize(784, 475);
    memberView_ = new TfmFixgrpCardView(MembersPage());
    SetMemberView(memberView_);
}

void TfmFixGroupPanel::SetGroup(const tagComFixgroupParam& group, const QString& companyId,
                                std::shared_ptr<TFixGroupCache> cache)
{
    group_ = group;
    companyId_ = companyId;
    cache_ = std::move(cache);
    // Decided once from the group's type and the user's role. The same flag later makes NoticeView
    // return null.
    hasNotices_ = FixGroupHasNotices(group.grouptype, group.role);
    AddTabs(hasNotices_ ? std::optional<OwnerRef>(OwnerOfFixedGroup(group)) : std::nullopt);
}

void TfmFixGroupPanel::ShowMembers()
{
    TabStrip()->SelectTab();
    memberView_->ShowFixedGroup(group_, companyId_, cache_);
}

void TfmFixGroupPanel::ReloadMembers()
{
    memberView_->Reload();
}

void RegisterFixGroupPanels()
{
    // Both ends of the range are included, and each kind gets the same function.
    for (int kind = rowkind::kFirstFixedGroup; kind <= rowkind::kLastFixedGroup; ++kind) {
        RegisterCompanyFrame(kind, [](QWidget* host, const TCompanyFrameContext& context) -> TfmBaseP* {
            if (!context.company || !context.fixedGroup)
                return nullptr;
            auto* panel = new TfmFixGroupPanel(host);
            // The panel shares the context's cache, so a later panel given the same cache finds
            // the members already fetched.
            panel->SetGroup(*context.fixedGroup, context.company->companyid, context.fixedGroupMembers);
            panel->ShowMembers();
            return panel;
        });
    }
}
