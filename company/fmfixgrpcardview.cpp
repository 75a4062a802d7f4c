/*
 * Lists all members of a fixed group from a cache that may be shared with the view's owner.
 * ShowRoot fetches only when the cache holds no list, then fills the rows from it; Reload empties
 * the cache first to force a fetch.
 */
#include "company/fmfixgrpcardview.h"

#include "company/companykinds.h"
#include "company/companyops.h"
#include "core/base/globals.h"
#include "work/operations/groupops.h"

#include <QPointer>

// The view starts with a cache of its own, so cache_ is never null and the other methods use it
// unchecked.
TfmFixgrpCardView::TfmFixgrpCardView(QWidget* owner)
    : TfmMemberCardView(owner, QSize(680, 366), true), cache_(std::make_shared<TFixGroupCache>())
{
    StartOver(QString::number(rootKind_));
}

void TfmFixgrpCardView::ShowFixedGroup(const tagComFixgroupParam& group, const QString& companyId,
                                       std::shared_ptr<TFixGroupCache> cache)
{
    NavStrip()->show();
    group_ = group;
    companyId_ = companyId;
    rootKind_ = FixGroupRowKind(group.grouptype);
    // A null argument keeps the present cache instead of clearing the pointer.
    if (cache)
        cache_ = std::move(cache);
    StartOver(QString::number(rootKind_));
    ShowRoot();
}

void TfmFixgrpCardView::Reload()
{
    StartOver(QString::number(rootKind_));
    // This empties the list for everyone who shares the cache.
    cache_->members.reset();
    ShowRoot();
}

bool TfmFixgrpCardView::FetchMembers()
{
    auto record = std::make_shared<tagEnumFixedGroupMembers>();
    record->request.groupid = group_.groupid;
    record->request.companyid = group_.companyid;
    auto thread = GroupOps::EnumFixedGroupMembers(record);
    const int generation = Generation();
    const QPointer<TfmFixgrpCardView> self(this);
    const bool ended = RunCompanyOp(*this, thread);
    if (!self || generation != Generation())
        return false;
    if (!ended || thread->ResultCode() != 0) {
        ReportFailure(this, thread->ResultCode());
        return false;
    }
    // An answer without a list is stored as an empty one. That counts as fetched, so ShowRoot does
    // not ask again.
    TFixMemberList members;
    if (record->result) {
        members.reserve(record->result->size());
        for (auto& m : *record->result) {
            auto node = std::make_unique<TFixMemberNode>();
            node->member = std::move(*m);
            members.push_back(std::move(node));
        }
    }
    cache_->members = std::move(members);
    return true;
}

void TfmFixgrpCardView::ShowRoot()
{
    if (!cache_->members) {
        const int generation = Generation();
        const QPointer<TfmFixgrpCardView> self(this);
        FetchMembers();
        if (!self || generation != Generation())
            return;
    }
    // After a failed fetch the cache is still unset: the rows are cleared, and the next ShowRoot
    // tries once more.
    FillRows(cache_->members ? TDeptCardModel::FixedGroupRows(*cache_->members) : std::vector<TDeptCardRow>{});
}

std::optional<TDeptLevel>* TfmFixgrpCardView::DepartmentLevel(const QString& node)
{
    return cache_->members ? FindDepartmentLevel(*cache_->members, deptview::kFixMemberRow, node) : nullptr;
}

bool TfmFixgrpCardView::PrepareMemberMenu()
{
    return false;
}
