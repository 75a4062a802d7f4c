#pragma once
#include "groups/page/avatarstarter.h"
#include "groups/page/groupentry.h"
#include "groups/page/memberrows.h"
#include "records/mainwindowrecords.h"
#include "shell/base/framebase.h"

#include <QIcon>
#include <QList>
#include <QTreeWidgetItem>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class THotRow;
class QAction;
class QLabel;
class QListView;
class QMenu;
class QStackedWidget;
class QTextEdit;
class QTreeWidget;
class ICardDetailView;
class TButtonLabel;
class TImageButton;
class TListState;
class QKeyEvent;
class TMemberListModel;
class TMemberRowDelegate;
class Tfmpagebar;
struct TMemberRow;

// A node of the group tree: a root ("管理的群", "加入的群") without entry, or a group or
// sub-group with the page's entry for it.
class TGroupTreeItem final : public QTreeWidgetItem {
public:
    static constexpr int kManagedRoot = 0;
    static constexpr int kManaged = 1;
    static constexpr int kJoined = 2;
    static constexpr int kJoinedRoot = 6;

    TGroupTreeItem(int image, std::shared_ptr<TGroupEntry> entry, const QIcon& icon);
    int Image() const { return image_; }
    const std::shared_ptr<TGroupEntry>& Entry() const { return entry_; }
    void SetEntry(std::shared_ptr<TGroupEntry> entry);
    // A group's row shows its entry's name and its kind's icon, made when the view asks: a tree
    // of thousands of groups keeps neither per row.
    QVariant data(int column, int role) const override;
    // The entry's name changed: the row shows the new one.
    void NameChanged() { emitDataChanged(); }

private:
    int image_;
    std::shared_ptr<TGroupEntry> entry_;
    QIcon icon_;
};

// What the member rows lead to: the member details and the member actions. Unset handlers do
// nothing.
struct TMemberRowHandlers {
    std::function<void()> showDetail;                // spot 0, double-click
    std::function<void(const QPoint& global)> menu;  // spot 1 in detail mode
    std::function<void()> message;                   // spot 1 in list mode
    std::function<void()> exchange;                  // spot 2
    std::function<void()> remove;                    // spot 3
};

// Whether a load of the group tree also shows the pending join requests; the number is the
// flag the group list is asked for with.
enum class TPendingRequests { Skip = 0, Show = 1 };

// The groups page (area 6): the user's managed and joined groups as a tree with their
// sub-groups, and for the selected group its members (15 to a page), notices and shares.
// Every server call runs one group operation behind the wait box; what the page learns of a
// group lives in that group's entry, shared by its tree item and its member rows.
class TfmGroup : public TfmBaseP {
    Q_OBJECT
public:
    static constexpr int kPageSize = 15;
    static constexpr int kTimerMs = 10;

    explicit TfmGroup(QWidget* owner = nullptr);
    ~TfmGroup() override;

    // Rebuilds the tree; with Show the pending applications and invitations are shown afterwards.
    void LoadGroupTree(TPendingRequests pending);
    // The entry of the selected node when it is a group or sub-group, else null.
    TGroupEntry* SelectedGroup() const;
    TGroupTreeItem* SelectedItem() const;

    // Shows page `page` of the selected group's members.
    void ShowMembers(int page, MemberRead read);
    // Makes every avatar still on its way stale.
    void DropAvatarLoads();

    void TabClick(GroupTab tab);
    GroupTab CurrentTab() const { return currentTab_; }
    void CreateGroup();
    void SearchGroupsToJoin();
    void RefreshClick();
    // Sets the menu items' visibility for the selected node.
    void FitGroupMenuToSelection();
    void GroupSettingsClick();
    void QrCodeClick();
    void ShowPendingRequests();

    // The tree menu's group actions. Chats go to the owner as request 2 with a
    // tagOneSendMsgParam: the group's chat (mode 0), chosen members (mode 2, the group's own
    // line first) and the groups under a root (mode 1).
    void OpenGroupChat();
    void SendToChosenMembers();
    void SendToGroups();
    void InviteClick();
    void ExitClick();
    void DismissClick();
    void MyGroupCardClick();

    // The selected member row: its card or company details in the panel beside the list, and
    // its actions (the row spots in list mode, the member menu while a panel is shown).
    void ShowMemberDetail();
    void MemberMenuPopup();
    void SendMemberMessage();
    void ExchangeCards();
    void RemoveMember();

    // The member list's mouse, in viewport coordinates.
    void MemberMouseMove(const QPoint& pos);
    void MemberMouseLeave();
    void MemberClick(const QPoint& pos);
    void MemberDoubleClick();
    // The member list's keys on the current row, for what its painted spots do under the mouse:
    // Enter shows the details (the name), Space opens or closes a company (the arrow), the menu
    // key or Shift+F10 opens the member menu, which holds the row's action icons. False for
    // other keys.
    bool MemberKey(const QKeyEvent& e);
    // The spot of the row under `pos`.
    MemberRowSpot MemberHit(const QPoint& pos) const;

    TMemberRowHandlers MemberHandlers;

    QTreeWidget* Tree() const { return tree_; }
    // What the tree and the member list show when they have no rows to show.
    TListState* GroupListState() const { return groupListState_; }
    TListState* MemberListState() const { return memberListState_; }
    TGroupTreeItem* ManagedRoot() const { return managedRoot_; }
    // The icon of a tree row of the kind `image` (TGroupTreeItem's kinds).
    const QIcon& TreeIconOf(int image) const;
    TGroupTreeItem* JoinedRoot() const { return joinedRoot_; }
    TButtonLabel* CreateButton() const { return createButton_; }
    TButtonLabel* SearchButton() const { return searchButton_; }
    TImageButton* Tab(GroupTab tab) const { return tabLabels_[size_t(tab)]; }
    QWidget* TabIndicator() const { return tabBar_; }
    TImageButton* Refresh() const { return refresh_; }
    TImageButton* More() const { return more_; }
    QMenu* GroupMenu() const { return groupMenu_; }
    QAction* MenuItem(const QString& name) const;
    QStackedWidget* RightArea() const { return rightArea_; }
    QWidget* MemberArea() const { return memberArea_; }
    QListView* MemberList() const { return memberList_; }
    TMemberListModel* Members() const { return members_; }
    TMemberRowDelegate* MemberDelegate() const { return delegate_; }
    Tfmpagebar* PageBar() const { return pagebar_; }
    QWidget* CardPanel() const { return cardPanel_; }
    QWidget* CompanyPanel() const { return companyPanel_; }
    // Null when no area provides the card view.
    ICardDetailView* CardView() const { return cardView_; }
    QLabel* CompanyTitle() const { return companyTitle_; }
    QTextEdit* CompanyText() const { return companyText_; }
    QMenu* MemberMenu() const { return memberMenu_; }
    QAction* MemberMenuItem(const QString& name) const;

protected:
    void Dispatch(WinMsgEvent& msg) override;
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    void BuildLeft(QWidget* column);
    void BuildRight(QWidget* side);
    void BuildMenu();
    void SetActiveTab(GroupTab tab);
    void NodeSelected(TGroupTreeItem* item);
    // The sub-groups of `item` as its children; false when they could not be read, which the
    // member list then tells with Retry.
    bool LoadSubGroups(TGroupTreeItem* item);
    // The row of a group directly under "管理的群" or "加入的群"; null when none.
    TGroupTreeItem* TopLevelRowOf(const QString& groupid) const;
    static bool IsSelfOrAncestor(const QTreeWidgetItem* candidate, const QTreeWidgetItem* item);
    void TreeRightRelease(const QPoint& pos);
    void BuildPanels(QWidget* area);
    void BuildMemberMenu();
    void HidePanels();
    // An empty member list says what to choose, so the page never opens on a blank area.
    void ShowChoiceHint();
    bool DetailShown() const;
    // The rows draw in detail mode while a panel is shown.
    void FollowPanels();
    // The selected node when it is a group that carries its entry (not a root).
    TGroupTreeItem* GroupItem() const;
    bool FetchCard(TMemberCard& card, const QString& cardId, const QString& groupId);
    void ShowCard(const TMemberCard& card, const QString& cardId);
    void ShowCompany(TMemberEntry& member);
    void RaiseChat(tagOneSendMsgParam chat);
    void ShowMemberArea();

    bool FetchMembers(TGroupEntry& entry, int page, int& total);
    void FillRows(const TGroupEntry& entry, int page, int total);
    TMemberRow MakeRow(std::shared_ptr<TMemberEntry> member, std::shared_ptr<TContactEntry> contact) const;
    void CompanyToggle();

    QTreeWidget* tree_ = nullptr;
    std::array<QIcon, 4> treeIcons_;
    TListState* groupListState_ = nullptr;
    TPendingRequests pendingOfLastLoad_ = TPendingRequests::Skip;
    TGroupTreeItem* managedRoot_ = nullptr;
    TGroupTreeItem* joinedRoot_ = nullptr;
    TButtonLabel* createButton_ = nullptr;
    TButtonLabel* searchButton_ = nullptr;
    std::array<QWidget*, 3> tabFrames_{};
    std::array<TImageButton*, 3> tabLabels_{};
    QWidget* tabBar_ = nullptr;
    QWidget* tabStrip_ = nullptr;
    GroupTab currentTab_ = GroupTab::Members;
    TImageButton* refresh_ = nullptr;
    TImageButton* more_ = nullptr;
    QMenu* groupMenu_ = nullptr;
    QStackedWidget* rightArea_ = nullptr;
    QWidget* memberArea_ = nullptr;
    QListView* memberList_ = nullptr;
    TListState* memberListState_ = nullptr;
    TMemberListModel* members_ = nullptr;
    TMemberRowDelegate* delegate_ = nullptr;
    Tfmpagebar* pagebar_ = nullptr;
    QWidget* cardPanel_ = nullptr;
    QWidget* companyPanel_ = nullptr;
    ICardDetailView* cardView_ = nullptr;
    QLabel* companyTitle_ = nullptr;
    QTextEdit* companyText_ = nullptr;
    QMenu* memberMenu_ = nullptr;
    TAvatarStarter* avatars_ = nullptr;
    QPixmap personPicture_;
    QPixmap companyPicture_;
    std::optional<QList<tagEnumApplyParam>> applications_;
    std::optional<QList<tagEnumApplyParam>> invitations_;
    // The member row under the mouse and MemberHit's answer there; the hot row holds the spot
    // too, so that a move to another spot of the row paints it again.
    THotRow* memberHot_ = nullptr;
    MemberRowSpot memberSpot_ = MemberRowSpot::None;
};
