/*
 * Lists a discussion group's members one page at a time and carries out the two actions of the
 * member menu. A reload starts the navigation over, fetches one page into cachedPage_ and fills
 * the rows and the page bar from that cache, so going back to the root needs no new fetch.
 * Operations and message boxes wait, and the view may be destroyed or start another listing
 * meanwhile. Code that follows a wait therefore tests a QPointer and, for listings, the
 * Generation() taken before it, before touching any member.
 */
#include "company/fmdeptcardview.h"

#include "company/companylook.h"
#include "company/companyops.h"
#include "core/base/globals.h"
#include "core/text/infobox.h"
#include "core/text/outsidetext.h"
#include "core/text/restext.h"
#include "shell/tabs/pagebar.h"
#include "work/operations/groupops.h"

#include <QAction>
#include <QHBoxLayout>
#include <QListView>
#include <QMenu>
#include <QPointer>

namespace {
constexpr int kRemoveText = 541;            // "移出"
constexpr int kExchangeText = 129;          // "交换名片"
constexpr int kDeptCardViewDoneText = 146;  // "操作成功"
constexpr int kAdminStaysText = 509;        // "不能踢出管理员"
constexpr int kRemoveQuestion = 510;        // "您确定的要将[ %s ]踢出该群吗"
constexpr int kPageStripHeight = 41;
const QString kRootNode = QString::number(deptview::kGroupNode);
}  // namespace

TfmDeptCardView::TfmDeptCardView(QWidget* owner) : TfmMemberCardView(owner, QSize(784, 366), false)
{
    auto* pageStrip = new QWidget(this);
    pageStrip->setFixedHeight(kPageStripHeight);
    FillBackground(pageStrip, Qt::white);
    auto* pageRow = new QHBoxLayout(pageStrip);
    pageRow->setContentsMargins(20, 0, 10, 0);
    pageBar_ = new Tfmpagebar(pageStrip);
    pageBar_->PageSize = deptview::kPageSize;
    // The bar only asks for a page. Its own number is set later by FillGroupRows, from the page
    // that was really fetched.
    pageBar_->OnPageRequest = [this](int page) { ReloadPage(page); };
    pageRow->addWidget(pageBar_, 0, Qt::AlignVCenter);
    pageRow->addStretch(1);
    AddBottomStrip(pageStrip);

    removeAction_ = MemberMenu()->addAction(LoadResText(kRemoveText));
    exchangeAction_ = MemberMenu()->addAction(LoadResText(kExchangeText));
    connect(removeAction_, &QAction::triggered, this, &TfmDeptCardView::RemoveMemberClick);
    connect(exchangeAction_, &QAction::triggered, this, &TfmDeptCardView::ExchangeCardClick);
    // Both items stay hidden until PrepareMemberMenu has looked at the selected member.
    removeAction_->setVisible(false);
    exchangeAction_->setVisible(false);

    StartOver(kRootNode);
}

// The ids and the level must be stored before ReloadPage: the fetch reads groupId_, and the menu
// later reads groupLevel_.
void TfmDeptCardView::ShowGroupMembers(const tagEnumGroupParam& group, const QString& companyId)
{
    NavStrip()->show();
    companyId_ = companyId;
    groupId_ = group.groupid;
    groupLevel_ = group.memlevel;
    ReloadPage(1);
}

// Returns true only after cachedPage_ has been replaced. A failed operation is reported and leaves
// the cache as it was; an answer that comes too late is dropped without a message. Since false can
// also mean that the view is gone, callers test their own pointer before going on.
bool TfmDeptCardView::FetchGroupPage(int page)
{
    auto record = std::make_shared<tagGroupMemberParam>();
    record->groupId = groupId_;
    record->pageNo = page;
    record->pageSize = pageBar_->PageSize;
    auto thread = GroupOps::EnumMembers(record);
    const int generation = Generation();
    const QPointer<TfmDeptCardView> self(this);
    const bool ended = RunCompanyOp(*this, thread);
    // This test comes before the failure report too, because both use the view, and a late page
    // must not overwrite the one of a newer listing.
    if (!self || generation != Generation())
        return false;
    if (!ended || thread->ResultCode() != 0) {
        ReportFailure(this, thread->ResultCode());
        return false;
    }
    TGroupPage fetched;
    fetched.page = page;
    fetched.total = record->total;
    // An answer without a list still makes a page, with no members in it, which FillGroupRows
    // shows as an empty list.
    if (record->result) {
        for (auto& m : *record->result) {
            auto node = std::make_unique<TGroupMemberNode>();
            node->member = std::move(*m);
            fetched.members.push_back(std::move(node));
        }
    }
    cachedPage_ = std::move(fetched);
    return true;
}

void TfmDeptCardView::ReloadPage(int page)
{
    StartOver(kRootNode);
    cachedPage_.reset();
    // Read after StartOver, so that it stands for this listing and not for the one just dropped.
    const int generation = Generation();
    const QPointer<TfmDeptCardView> self(this);
    // The result is not needed: after a failure the cache is still empty from the reset above, and
    // FillGroupRows then clears the list.
    FetchGroupPage(page);
    if (self && generation == Generation())
        FillGroupRows();
}

void TfmDeptCardView::FillGroupRows()
{
    // No cached page, a total of zero and a page without members all end the same way: no rows,
    // and a bar that stands at page 1 of 1.
    if (!cachedPage_ || cachedPage_->total == 0 || cachedPage_->members.empty()) {
        FillRows({});
        pageBar_->SetPageCount(1);
        pageBar_->SetCurrentPage(1);
        return;
    }
    FillRows(TDeptCardModel::GroupRows(*cachedPage_));
    pageBar_->SetPageCount(deptview::PageCount(cachedPage_->total));
    pageBar_->SetCurrentPage(cachedPage_->page);
}

// Searches only the page now cached; without one there is no level to give.
std::optional<TDeptLevel>* TfmDeptCardView::DepartmentLevel(const QString& node)
{
    return cachedPage_ ? FindDepartmentLevel(cachedPage_->members, deptview::kGroupMemberRow, node) : nullptr;
}

// Returning to the root keeps the page the user was on, because the cached page carries its own
// number. Page 1 is fetched only when nothing is cached.
void TfmDeptCardView::ShowRoot()
{
    if (!cachedPage_) {
        const int generation = Generation();
        const QPointer<TfmDeptCardView> self(this);
        FetchGroupPage(1);
        if (!self || generation != Generation())
            return;
    }
    FillGroupRows();
}

// Gives null unless the current row is a member of the group itself, so people listed inside a
// department get no menu. The row belongs to the model; callers copy what they need from it before
// they wait.
const TDeptCardRow* TfmDeptCardView::SelectedGroupMember() const
{
    const TDeptCardRow* row = Model()->Row(MemberList()->currentIndex().row());
    return row && row->kind == deptview::kGroupMemberRow && row->groupMember ? row : nullptr;
}

bool TfmDeptCardView::PrepareMemberMenu()
{
    removeAction_->setVisible(false);
    exchangeAction_->setVisible(false);
    const TDeptCardRow* row = SelectedGroupMember();
    if (!row)
        return false;
    const tagEnumGroupMemberParam& m = row->groupMember->member;
    // The user must have at least the administrator level and the member must be below it, so one
    // administrator is not offered the removal of another.
    removeAction_->setVisible(groupLevel_ >= deptview::kAdministrator && m.memlevel < deptview::kAdministrator);
    exchangeAction_->setVisible(m.type == 0 && row->groupMember->hasex == 0);
    return removeAction_->isVisible() || exchangeAction_->isVisible();
}

void TfmDeptCardView::RemoveMemberClick()
{
    const TDeptCardRow* row = SelectedGroupMember();
    if (!row)
        return;
    // A copy, because the row may be gone by the time the question is answered.
    const tagEnumGroupMemberParam member = row->groupMember->member;
    // The menu hides the item for such members, but this method can also be called directly, so
    // the level is tested again.
    if (member.memlevel >= deptview::kAdministrator) {
        ShowInfoBox(this, QString(), LoadResText(kAdminStaysText), 0);
        return;
    }
    // The resource text marks the name with %s, while QString::arg fills %1: "[ %s ]" becomes "[
    // %1 ]" and then holds the name.
    const QString question = LoadResText(kRemoveQuestion)
                                 .replace(QStringLiteral("%s"), QStringLiteral("%1"))
                                 .arg(IsolatedName(member.name101));
    const QPointer<TfmDeptCardView> self(this);
    if (ShowInfoBox(this, QString(), question, 1) != 1 || !self)
        return;
    auto record = std::make_shared<tagOutGroup>();
    record->request.groupid = member.groupid;
    record->request.generalid = member.id;
    auto thread = GroupOps::RemoveMember(record);
    const bool ended = RunCompanyOp(*this, thread, kSubmittingTextId);
    if (!self)
        return;
    // Success takes three things: the wait ended, the code is zero and the answer carries a
    // result.
    if (!ended || thread->ResultCode() != 0 || !record->result) {
        ReportFailure(this, thread->ResultCode());
        return;
    }
    ShowInfoBox(this, QString(), LoadResText(kDeptCardViewDoneText), 0);
    // The box waited as well, hence the second test. Reading the same page again drops the removed
    // member from the rows.
    if (self)
        ReloadPage(pageBar_->CurrentPage());
}

void TfmDeptCardView::ExchangeCardClick()
{
    const TDeptCardRow* row = SelectedGroupMember();
    if (!row || row->type != 0)
        return;
    // The exchange is asked through the group information operation, with askExchange set and the
    // member's card id added.
    auto record = std::make_shared<tagGroupInfo>();
    record->groupId = groupId_;
    record->askExchange = true;
    record->exchangeCardId = row->groupMember->member.id;
    auto thread = GroupOps::GroupInfo(record);
    const QPointer<TfmDeptCardView> self(this);
    const bool ended = RunCompanyOp(*this, thread);
    if (!self)
        return;
    if (!ended || thread->ResultCode() != 0) {
        ReportFailure(this, thread->ResultCode());
        return;
    }
    if (record->exchangeAsked)
        ShowInfoBox(this, QString(), LoadResText(kDeptCardViewDoneText), 0);
}
