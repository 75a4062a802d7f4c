#pragma once
#include "company/membercardview.h"

class QAction;
class Tfmpagebar;

// The members of a company discussion group, 30 to a page, with the shared member list's
// departments and cards, and a menu that removes a member (administrators) or asks a member
// for a card exchange.
class TfmDeptCardView final : public TfmMemberCardView {
    Q_OBJECT
public:
    explicit TfmDeptCardView(QWidget* owner = nullptr);

    // Keeps the group's id and the user's level in it and lists its first page.
    void ShowGroupMembers(const tagEnumGroupParam& group, const QString& companyId);
    // Lists `page` of the group afresh: the cache and both arrows' history are dropped.
    void ReloadPage(int page);

    bool PrepareMemberMenu() override;
    void RemoveMemberClick();
    void ExchangeCardClick();

    Tfmpagebar* PageBar() const { return pageBar_; }
    QAction* RemoveAction() const { return removeAction_; }
    QAction* ExchangeAction() const { return exchangeAction_; }
    const std::optional<TGroupPage>& CachedPage() const { return cachedPage_; }

protected:
    void ShowRoot() override;
    std::optional<TDeptLevel>* DepartmentLevel(const QString& node) override;

private:
    void FillGroupRows();
    bool FetchGroupPage(int page);
    const TDeptCardRow* SelectedGroupMember() const;

    QString groupId_;
    int groupLevel_ = 0;
    std::optional<TGroupPage> cachedPage_;
    Tfmpagebar* pageBar_ = nullptr;
    QAction* removeAction_ = nullptr;
    QAction* exchangeAction_ = nullptr;
};
