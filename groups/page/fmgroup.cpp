/*
 * Runs the groups page: a tree of the user's groups on the left, and on the right the selected
 * group's members or its notice and share lists. LoadGroupTree() rebuilds the tree; choosing a row
 * leads to NodeSelected(), which reads missing sub-groups and then shows the members. Rows hold
 * their TGroupEntry by shared pointer, and loaded members, page and lists live in that entry, so
 * they follow it when a row is replaced. Tree signals are blocked during rebuilding, so the
 * rebuilding code has to do itself what a selection would have triggered.
 */
#include "groups/page/fmgroup.h"

#include "core/base/globals.h"
#include "core/picture/picture.h"
#include "core/text/infobox.h"
#include "core/text/nothingtext.h"
#include "core/text/outsidetext.h"
#include "core/text/relogin.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "groups/group2dqrcode.h"
#include "groups/groupcreate.h"
#include "groups/groupsetting.h"
#include "groups/join/groupjoindeal.h"
#include "groups/join/groupsearch.h"
#include "groups/page/grouppagecalls.h"
#include "groups/page/memberlistmodel.h"
#include "groups/page/memberrowdelegate.h"
#include "groups/qrpayload.h"
#include "groups/resources/groupresdatum.h"
#include "records/joinrequestmode.h"
#include "shell/base/imagebutton.h"
#include "shell/base/skinimage.h"
#include "shell/base/whenformsclosed.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/buttonlabel.h"
#include "shell/controls/controlcolours.h"
#include "shell/controls/hotrow.h"
#include "shell/controls/liststate.h"
#include "shell/controls/viewportclicks.h"
#include "shell/tabs/pagebar.h"
#include "work/operations/groupops.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr QColor kPageBack{199, 201, 202};
constexpr int kGroupTreeName = 309;
constexpr int kMemberListName = 501;
constexpr int kNoGroupsText = 503;
constexpr QColor kBarBack{237, 240, 247};
constexpr QColor kText{62, 58, 57};
constexpr QColor kTreeBack{235, 241, 245};
constexpr QColor kActiveTabText = kLinkTextColour;
constexpr QColor kIndicator{16, 137, 227};
constexpr int kLeftWidth = 300;
constexpr int kTopBarHeight = 40;
// Counts the 1-pixel line below the strip. The strip itself gets 40 pixels, the height of the left
// bar, so the two lines meet.
constexpr int kTabStripHeight = 41;
constexpr QSize kTabSize{87, 31};
constexpr int kTabTop = 10;
constexpr int kTabsLeft = 20;
constexpr int kUnshownGroupType = 100;  // groups of this type have no sub-groups
// The level of a manager. LoadGroupTree() lists exactly this level and 0, while the menu offers
// Dismiss from this level upwards.
constexpr int kManager = 10;
constexpr int kSubGroupsFailedText = 5352;
constexpr int kChooseGroupText = 5353;

// Menu items by name, in the menu's order, with their captions.
struct MenuItemText {
    // Becomes the action's object name, by which MenuItem() finds it; `text` is the caption's
    // resource number.
    const char* name;
    int text;
};
constexpr MenuItemText kMenuItems[] = {
    {"SendMessage", 141}, {"Settings", 420},     {"Invite", 421},      {"Notices", 427}, {"Shares", 428},
    {"QrCode", 424},      {"SendToGroups", 141}, {"MyGroupCard", 752}, {"Dismiss", 885}, {"Exit", 422},
};

QWidget* Line(QWidget* parent)
{
    auto* line = ColourPanel(parent, kPageBack);
    line->setFixedHeight(1);
    return line;
}

TGroupTreeItem* ItemOf(QTreeWidgetItem* item)
{
    // An unchecked cast: whatever is put into the tree has to be a TGroupTreeItem.
    return static_cast<TGroupTreeItem*>(item);
}

int IconSlot(int image)
{
    // The joined root takes slot 3; other image numbers are used as the slot directly, so they
    // have to stay within treeIcons_.
    return image == TGroupTreeItem::kJoinedRoot ? 3 : image;
}

}  // namespace

TGroupTreeItem::TGroupTreeItem(int image, std::shared_ptr<TGroupEntry> entry, const QIcon& icon)
    : QTreeWidgetItem(QTreeWidgetItem::UserType), image_(image), entry_(std::move(entry)), icon_(icon)
{}

void TGroupTreeItem::SetEntry(std::shared_ptr<TGroupEntry> entry)
{
    // The row gives up its share of the old entry, which is destroyed with all it holds if no one
    // else shares it. The shown name comes from the entry, so a change of entry is a change of
    // name.
    entry_ = std::move(entry);
    NameChanged();
}

QVariant TGroupTreeItem::data(int column, int role) const
{
    if (column == 0 && role == Qt::DecorationRole)
        return icon_;
    // The name is read from the entry at each request and never stored in the item, so edits to
    // the record need only NameChanged(). The two roots have no entry and fall through to the text
    // given to setText().
    if (column == 0 && entry_ && (role == Qt::DisplayRole || role == Qt::EditRole))
        return BoundedName(entry_->group.groupname);
    return QTreeWidgetItem::data(column, role);
}

TfmGroup::TfmGroup(QWidget* owner) : TfmBaseP(owner)
{
    setObjectName(QStringLiteral("fmGroup"));
    resize(851, 494);
    SetBackgroundColour(this, kPageBack);
    setFont(boxlook::YaHei(13));
    SetTextColour(this, kText);
    // Made once: a tree of thousands of groups shares them rather than making one per row.
    static const QString iconNames[] = {
        QStringLiteral("IDB_PNG_DEFGRPLOGO"), QStringLiteral("IDB_BITMAP_DEFAULTMSGGROUPPHOTO"),
        QStringLiteral("IDB_BITMAP_DEFAULTMSGFIXGRPPHOTO"), QStringLiteral("IDB_PNG_DEFGRPLOGO")};
    for (size_t i = 0; i < treeIcons_.size(); ++i)
        treeIcons_[i] = UntintedIcon(SkinPixmap(iconNames[i]));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // The 1-pixel gap lets the page's background show as the dividing line between the two
    // columns.
    row->setSpacing(1);
    auto* left = new QWidget(this);
    left->setFixedWidth(kLeftWidth);
    BuildLeft(left);
    auto* right = new QWidget(this);
    BuildRight(right);
    row->addWidget(left);
    row->addWidget(right, 1);
    BuildMenu();
    BuildMemberMenu();
    MemberHandlers.showDetail = [this] { ShowMemberDetail(); };
    MemberHandlers.menu = [this](const QPoint& global) { memberMenu_->popup(global); };
    MemberHandlers.message = [this] { SendMemberMessage(); };
    MemberHandlers.exchange = [this] { ExchangeCards(); };
    MemberHandlers.remove = [this] { RemoveMember(); };

    // Framed as a member's photo thumbnail is, so a default picture is no larger than a photo.
    personPicture_ =
        QPixmap::fromImage(FrameAsThumbnail(LoadPngResource(QStringLiteral("IDB_BITMAP_DEFAULTMSGUSERPHOTO"))));
    companyPicture_ =
        QPixmap::fromImage(FrameAsThumbnail(LoadPngResource(QStringLiteral("IDB_BITMAP_DEFAULTMSGCOMPHOTO"))));
    avatars_ = new TAvatarStarter(Id(), this);
    SetActiveTab(GroupTab::Members);
    // Deferred so that the constructor returns before the load starts its wait box. With `this` as
    // the timer's context, the load is dropped if the page is destroyed first.
    QTimer::singleShot(kTimerMs, this, [this] { LoadGroupTree(TPendingRequests::Show); });
}

TfmGroup::~TfmGroup()
{
    // Running loads report to this page, so they are dropped before it goes.
    DropAvatarLoads();
}

void TfmGroup::BuildLeft(QWidget* column)
{
    auto* box = new QVBoxLayout(column);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    auto* top = ColourPanel(column, kBarBack);
    top->setFixedHeight(kTopBarHeight);
    auto makeButton = [top](const char* name, int text, int x) {
        auto* b = new TButtonLabel(top);
        b->setObjectName(QString::fromLatin1(name));
        b->SetMinWidth(68);
        b->SetAutoSizeEx(true);
        b->SetCaption(LoadResText(text));
        // Comes after the minimum width, auto-sizing and caption, because the button's own width
        // is kept here.
        b->setGeometry(x, 8, b->width(), 24);
        SetBackgroundColour(b->Face(), QColor(181, 184, 186));
        SetTextColour(b->Label(), Qt::black);
        return b;
    };
    createButton_ = makeButton("CreateButton", 426, 14);
    // right() is the last pixel inside, hence the 1; the 8 is the gap. A 68-pixel Create button at
    // 14 ends at pixel 81, so Search starts at 90.
    searchButton_ = makeButton("SearchButton", 425, createButton_->geometry().right() + 1 + 8);
    connect(createButton_, &TButtonLabel::OnClick, this, &TfmGroup::CreateGroup);
    connect(searchButton_, &TButtonLabel::OnClick, this, &TfmGroup::SearchGroupsToJoin);

    tree_ = new QTreeWidget(column);
    tree_->setObjectName(QStringLiteral("GroupTree"));
    tree_->setAccessibleName(LoadResText(kGroupTreeName));
    tree_->setFrameShape(QFrame::NoFrame);
    tree_->setHeaderHidden(true);
    tree_->setIndentation(35);
    tree_->setIconSize(QSize(32, 32));
    tree_->setMinimumWidth(100);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree_->setMouseTracking(true);
    tree_->setFont(boxlook::YaHei(13));
    QPalette p = tree_->palette();
    p.setColor(QPalette::Base, kTreeBack);
    p.setColor(QPalette::Text, kText);
    // The selection stays visible when the tree has lost the focus.
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
    tree_->setPalette(p);
    // Mouse events go to the viewport, not to the tree, so the right button has to be watched
    // there.
    tree_->viewport()->installEventFilter(this);
    connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this] { OpenGroupChat(); });
    // Reacts to the keyboard and to setCurrentItem() as well as to clicks, but not while the
    // tree's signals are blocked. `now` is null when no row is current.
    connect(tree_, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* now) { NodeSelected(now ? ItemOf(now) : nullptr); });
    box->addWidget(top);
    box->addWidget(Line(column));
    box->addWidget(tree_, 1);
    groupListState_ = new TListState(tree_);
    // Repeats the last load with the same choice about pending requests, so a refresh that failed
    // still brings them once it succeeds.
    connect(groupListState_, &TListState::RetryClicked, this, [this] { LoadGroupTree(pendingOfLastLoad_); });
}

void TfmGroup::BuildRight(QWidget* side)
{
    auto* box = new QVBoxLayout(side);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    tabStrip_ = ColourPanel(side, kBarBack);
    tabStrip_->setFixedHeight(kTabStripHeight - 1);
    tabStrip_->installEventFilter(this);
    const int texts[] = {501, 427, 428};
    const char* const names[] = {"MembersTab", "NoticesTab", "SharesTab"};
    int x = kTabsLeft;
    const QFontMetrics fm(boxlook::YaHei(13));
    // `tag` is both the index into the tables above and the GroupTab value, so captions and names
    // have to keep the order of that enumeration.
    for (int tag = 0; tag < 3; ++tag) {
        auto* frame = ColourPanel(tabStrip_, kPageBack);
        auto* label = new TImageButton(frame);
        label->SetCaption(LoadResText(texts[tag]));
        label->setObjectName(QString::fromLatin1(names[tag]));
        label->setFont(boxlook::YaHei(13));
        connect(label, &QAbstractButton::clicked, this, [this, tag] { TabClick(GroupTab(tag)); });
        // A label grows to its text in any language.
        const int labelWidth = std::max(kTabSize.width() - 2, fm.horizontalAdvance(label->text()) + 8);
        // The frame is 2 pixels wider than its label, which leaves a 1-pixel border at each side.
        // A 100-pixel text gives a label of 108 and a frame of 110; a short one keeps the 87 of
        // kTabSize.
        frame->setGeometry(x, kTabTop, labelWidth + 2, kTabSize.height());
        x += frame->width();
        tabFrames_[size_t(tag)] = frame;
        tabLabels_[size_t(tag)] = label;
    }
    tabBar_ = ColourPanel(tabStrip_, kIndicator);
    // Made in the order they stand, left to right, which is the order Tab visits them.
    more_ = MakeMenuButton(tabStrip_);
    more_->setObjectName(QStringLiteral("MoreButton"));
    more_->setFixedSize(24, 24);
    more_->SetScaled(true);
    more_->setToolTip(LoadResText(726));
    connect(more_, &QAbstractButton::clicked, this,
            [this] { groupMenu_->popup(more_->mapToGlobal(QPoint(0, more_->height()))); });
    refresh_ = MakeRefreshButton(tabStrip_);
    refresh_->setObjectName(QStringLiteral("RefreshButton"));
    refresh_->setFixedSize(24, 24);
    refresh_->SetScaled(true);
    connect(refresh_, &QAbstractButton::clicked, this, &TfmGroup::RefreshClick);

    rightArea_ = new QStackedWidget(side);
    memberArea_ = ColourPanel(rightArea_, kPageBack);
    auto* memberRow = new QHBoxLayout(memberArea_);
    memberRow->setContentsMargins(0, 0, 0, 0);
    memberRow->setSpacing(0);
    auto* listColumn = new QWidget(memberArea_);
    auto* listBox = new QVBoxLayout(listColumn);
    listBox->setContentsMargins(0, 0, 0, 0);
    listBox->setSpacing(0);
    members_ = new TMemberListModel(this);
    memberList_ = new QListView(listColumn);
    memberList_->setObjectName(QStringLiteral("MemberList"));
    memberList_->setAccessibleName(LoadResText(kMemberListName));
    memberList_->setFrameShape(QFrame::NoFrame);
    // The view measures one row and applies its height to the rest, so the delegate must not give
    // rows different heights.
    memberList_->setUniformItemSizes(true);
    memberList_->setSelectionMode(QAbstractItemView::SingleSelection);
    memberList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    memberList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memberList_->setMouseTracking(true);
    memberList_->setModel(members_);
    delegate_ = new TMemberRowDelegate(*members_, memberList_);
    memberList_->setItemDelegate(delegate_);
    SetBackgroundColour(memberList_->viewport(), Qt::white);
    memberListState_ = new TListState(memberList_);
    // What failed, the group's sub-groups or a member page, is read again as when the group is
    // selected.
    connect(memberListState_, &TListState::RetryClicked, this, [this] {
        if (SelectedGroup())
            NodeSelected(SelectedItem());
    });
    new TViewportClicks(memberList_,
                        {[this](const QPoint& pos) { MemberMouseMove(pos); }, [this] { MemberMouseLeave(); },
                         [this](const QPoint& pos) { MemberClick(pos); },
                         [this](const QPoint&) { MemberDoubleClick(); }});
    // Keys reach the list itself while the mouse goes to its viewport, so this filter is needed
    // beside the viewport clicks above.
    memberList_->installEventFilter(this);
    memberHot_ = new THotRow(memberList_);
    auto* bar = ColourPanel(listColumn, Qt::white);
    bar->setFixedHeight(42);
    auto* barBox = new QVBoxLayout(bar);
    barBox->setContentsMargins(0, 0, 0, 0);
    barBox->setSpacing(0);
    barBox->addWidget(Line(bar));
    pagebar_ = new Tfmpagebar(bar);
    pagebar_->PageSize = kPageSize;
    // Turning a page asks for a fresh read, unlike selecting a group or returning to the Members
    // tab, which accept what is already loaded.
    pagebar_->OnPageRequest = [this](int page) { ShowMembers(page, MemberRead::Reload); };
    barBox->addWidget(pagebar_, 1, Qt::AlignCenter);
    listBox->addWidget(memberList_, 1);
    listBox->addWidget(bar);
    // The row's spacing is the panels' 1-pixel gap, in the page's colour; hidden panels take none.
    memberRow->setSpacing(1);
    SetBackgroundColour(listColumn, Qt::white);
    // The panels have to exist before they are added to the row below, and adding them after the
    // list puts them at its right.
    BuildPanels(memberArea_);
    memberRow->addWidget(listColumn, 1);
    memberRow->addWidget(cardPanel_);
    memberRow->addWidget(companyPanel_);
    rightArea_->addWidget(memberArea_);

    box->addWidget(tabStrip_);
    box->addWidget(Line(side));
    box->addWidget(rightArea_, 1);
}

void TfmGroup::BuildMenu()
{
    groupMenu_ = new QMenu(this);
    for (const MenuItemText& item : kMenuItems) {
        QAction* a = groupMenu_->addAction(LoadResText(item.text));
        a->setObjectName(QString::fromLatin1(item.name));
    }
    auto* send = new QMenu(groupMenu_);
    QAction* all = send->addAction(LoadResText(749));
    all->setObjectName(QStringLiteral("SendToAll"));
    QAction* chosen = send->addAction(LoadResText(750));
    chosen->setObjectName(QStringLiteral("SendToChosen"));
    // SendMessage only opens this submenu and has no handler; its two entries carry the actions.
    MenuItem(QStringLiteral("SendMessage"))->setMenu(send);
    connect(groupMenu_, &QMenu::aboutToShow, this, &TfmGroup::FitGroupMenuToSelection);
    connect(MenuItem(QStringLiteral("Notices")), &QAction::triggered, this, [this] { TabClick(GroupTab::Notices); });
    connect(MenuItem(QStringLiteral("Shares")), &QAction::triggered, this, [this] { TabClick(GroupTab::Shares); });
    connect(MenuItem(QStringLiteral("Settings")), &QAction::triggered, this, &TfmGroup::GroupSettingsClick);
    connect(MenuItem(QStringLiteral("QrCode")), &QAction::triggered, this, &TfmGroup::QrCodeClick);
    connect(all, &QAction::triggered, this, &TfmGroup::OpenGroupChat);
    connect(chosen, &QAction::triggered, this, &TfmGroup::SendToChosenMembers);
    connect(MenuItem(QStringLiteral("SendToGroups")), &QAction::triggered, this, &TfmGroup::SendToGroups);
    connect(MenuItem(QStringLiteral("Invite")), &QAction::triggered, this, &TfmGroup::InviteClick);
    connect(MenuItem(QStringLiteral("MyGroupCard")), &QAction::triggered, this, &TfmGroup::MyGroupCardClick);
    connect(MenuItem(QStringLiteral("Dismiss")), &QAction::triggered, this, &TfmGroup::DismissClick);
    connect(MenuItem(QStringLiteral("Exit")), &QAction::triggered, this, &TfmGroup::ExitClick);
}

// Looks through the menu and one level of submenus; the first match wins, so names must be unique.
// An unknown name gives null, which callers do not test: renaming an entry of kMenuItems means
// changing each use of the name too.
QAction* TfmGroup::MenuItem(const QString& name) const
{
    for (QAction* a : groupMenu_->actions()) {
        if (a->objectName() == name)
            return a;
        if (QMenu* sub = a->menu())
            for (QAction* s : sub->actions())
                if (s->objectName() == name)
                    return s;
    }
    return nullptr;
}

// Only restyles the strip and remembers the tab. Switching the content of rightArea_ is left to
// the caller, as TabClick() and ShowMemberArea() do.
void TfmGroup::SetActiveTab(GroupTab tab)
{
    currentTab_ = tab;
    for (int t = 0; t < 3; ++t) {
        const bool active = GroupTab(t) == tab;
        TImageButton* label = tabLabels_[size_t(t)];
        const QColor back = active ? QColor(Qt::white) : kBarBack;
        label->SetBackgrounds({back, back, back});
        SetTextColour(label, active ? kActiveTabText : kText);
        const QWidget* frame = tabFrames_[size_t(t)];
        label->setGeometry(1, 1, frame->width() - 2, frame->height() - (active ? 1 : 2));
    }
    const QWidget* frame = tabFrames_[size_t(tab)];
    tabBar_->setGeometry(frame->x(), frame->y(), frame->width(), 2);
    tabBar_->raise();
}

void TfmGroup::TabClick(GroupTab tab)
{
    SetActiveTab(tab);
    if (tab == GroupTab::Members) {
        const TGroupEntry* g = SelectedGroup();
        // Returns to the page the group was last on; a group not yet paged, or no group at all,
        // starts at page 1.
        ShowMembers(g && g->currentPage > 0 ? g->currentPage : 1, MemberRead::IfNotLoaded);
        return;
    }
    TGroupTreeItem* item = SelectedItem();
    if (!item || !item->Entry() || item->Image() == TGroupTreeItem::kManagedRoot)
        return;
    TGroupEntry& entry = *item->Entry();
    // The list is created at the first visit and kept in the group's entry, so coming back shows
    // the same frame. The QPointer turns null when the frame is deleted, and the next visit then
    // builds a new one.
    QPointer<QWidget>& list = entry.Resources(tab);
    if (!list) {
        auto* frame = new TfmGroupResdatum(rightArea_);
        frame->SetGroup(entry.group, tab == GroupTab::Notices ? 1 : 11, 0);
        rightArea_->addWidget(frame);
        list = frame;
    }
    rightArea_->setCurrentWidget(list);
}

void TfmGroup::ShowMemberArea()
{
    // Brings the member area to the front without loading anything: the rows are whatever the
    // model holds, and the caller fills them if needed.
    memberList_->show();
    HidePanels();
    SetActiveTab(GroupTab::Members);
    rightArea_->setCurrentWidget(memberArea_);
}

void TfmGroup::HidePanels()
{
    cardPanel_->hide();
    companyPanel_->hide();
    FollowPanels();
}

bool TfmGroup::DetailShown() const
{
    // Asks relative to memberArea_, because isVisible() would say no for an open panel whenever
    // another tab is in front or the page is hidden.
    return cardPanel_->isVisibleTo(memberArea_) || companyPanel_->isVisibleTo(memberArea_);
}

const QIcon& TfmGroup::TreeIconOf(int image) const
{
    return treeIcons_[size_t(IconSlot(image))];
}

TGroupTreeItem* TfmGroup::SelectedItem() const
{
    QTreeWidgetItem* item = tree_->currentItem();
    return item ? ItemOf(item) : nullptr;
}

TGroupEntry* TfmGroup::SelectedGroup() const
{
    TGroupTreeItem* item = SelectedItem();
    // A root has no parent, so it counts as no group. The pointer is borrowed from the row's entry
    // and ends with it; code that runs a load in between should hold the shared pointer instead,
    // as NodeSelected() does.
    return item && item->parent() ? item->Entry().get() : nullptr;
}

void TfmGroup::LoadGroupTree(TPendingRequests pending)
{
    // Has to be read before the tree is cleared: that destroys the entries with their lists, and
    // the stack then moves to another page by itself.
    const bool listInFront = rightArea_->currentWidget() != memberArea_;
    // Lasts to the end of the method. Otherwise clear() and setCurrentItem() would run
    // NodeSelected() on a half-built tree, with a load of its own.
    const QSignalBlocker quiet(tree_);
    tree_->clear();
    // clear() has deleted the previous roots, so both pointers are replaced before anything can
    // use them.
    managedRoot_ = new TGroupTreeItem(TGroupTreeItem::kManagedRoot, nullptr, TreeIconOf(TGroupTreeItem::kManagedRoot));
    managedRoot_->setText(0, LoadResText(418));
    joinedRoot_ = new TGroupTreeItem(TGroupTreeItem::kJoinedRoot, nullptr, TreeIconOf(TGroupTreeItem::kJoinedRoot));
    joinedRoot_->setText(0, LoadResText(419));
    tree_->addTopLevelItems({managedRoot_, joinedRoot_});
    // The lists of the dropped entries are gone; if one was in front, the members come back.
    if (listInFront)
        ShowMemberArea();

    pendingOfLastLoad_ = pending;
    memberListState_->ShowRows();
    auto record = std::make_shared<tagEnumGroups>();
    record->withRequests = pending == TPendingRequests::Show;
    int code = 0;
    const bool ended = RunGroupOperation(*this, GroupOps::EnumGroups(record), 109, code);
    // Three outcomes follow. If the operation did not end, `lists` is null and `code` tells why;
    // if it ended without groups, `groupsCode` tells why; otherwise the groups are there. The
    // result is not looked at unless the operation ended.
    tagGroupLists* lists = ended ? &record->result : nullptr;
    const bool loaded = lists && lists->groups;
    const int groupsCode = lists ? lists->groupsCode : code;
    if (loaded) {
        // Each root takes its rows in one insertion: the view lays itself out once, not once
        // per group.
        QList<QTreeWidgetItem*> managed;
        QList<QTreeWidgetItem*> joined;
        for (auto& g : *lists->groups) {
            const int level = g->memlevel;
            // Groups at any other level get no row.
            if (level != kManager && level != 0)
                continue;
            const int image = level == kManager ? TGroupTreeItem::kManaged : TGroupTreeItem::kJoined;
            // `g` gives up its record here, which is why the level was copied first.
            auto* item = new TGroupTreeItem(image, std::make_shared<TGroupEntry>(std::move(g)), TreeIconOf(image));
            (level == kManager ? managed : joined).append(item);
        }
        managedRoot_->addChildren(managed);
        joinedRoot_->addChildren(joined);
    }
    // Requests shown over a list that did not come would ask about groups the user cannot see;
    // the Retry that reads the list brings them.
    if (loaded && pending == TPendingRequests::Show) {
        // Keeps a list that did not come (nullopt) apart from one that came empty, since
        // ShowPendingRequests() skips only the former. The records are copied, so they outlast
        // `record`.
        auto copy = [](const FacadeList<tagEnumApplyParam>& from) -> std::optional<QList<tagEnumApplyParam>> {
            if (!from)
                return std::nullopt;
            QList<tagEnumApplyParam> out;
            for (const auto& r : *from)
                out << *r;
            return out;
        };
        applications_ = copy(lists->applications);
        invitations_ = copy(lists->invitations);
        if (applications_ || invitations_)
            // Read at login or by a refresh, they come by themselves: never over a form in use.
            QTimer::singleShot(kTimerMs, this,
                               [this] { OpenWhenFormsClosed(this, [this] { ShowPendingRequests(); }); });
    }
    // Only the service's word that the user has no group is told as none; every failure is
    // told as one, with the way to read the list again.
    groupListState_->Show(ListReadOf(lists != nullptr, groupsCode, loaded), groupsCode, NothingText(kNoGroupsText));
    ReloginIfSessionExpired(groupsCode);

    // The groups have no rows below them until their sub-groups are read: the roots are all
    // there is to open, and a walk of the whole tree would look at every group for more.
    managedRoot_->setExpanded(true);
    joinedRoot_->setExpanded(true);
    // With signals blocked this does not reach NodeSelected(), so the panels are hidden and the
    // hint is shown by hand below.
    tree_->setCurrentItem(managedRoot_);
    HidePanels();
    tree_->scrollToTop();
    ShowChoiceHint();
}

// Asks the user to choose a group, but only if there is one to choose, no member rows are listed
// and the member list is not already telling something else, such as a failure. The roots are null
// until the first load, hence the test.
void TfmGroup::ShowChoiceHint()
{
    const bool groupsListed = managedRoot_ && joinedRoot_ && managedRoot_->childCount() + joinedRoot_->childCount() > 0;
    if (groupsListed && members_->rowCount() == 0 && memberListState_->Shown() == ListRead::Rows)
        memberListState_->ShowEmpty(LoadResText(kChooseGroupText));
}

void TfmGroup::NodeSelected(TGroupTreeItem* item)
{
    HidePanels();
    // A failure told over the members was another group's.
    memberListState_->ShowRows();
    // A root or no selection loads nothing and leaves at most the hint.
    if (!item || !item->parent() || !item->Entry()) {
        ShowChoiceHint();
        return;
    }
    // A share of its own, so the entry survives the loads below even if its row lets go of it
    // meanwhile.
    const std::shared_ptr<TGroupEntry> entry = item->Entry();
    // Sub-groups are read once, and only for groups the user manages. After a failure
    // subGroupsLoaded stays false, so selecting the group again or pressing Retry reads them
    // again; the members are not shown until that succeeds.
    if (entry->group.memlevel > 9 && !entry->subGroupsLoaded && entry->group.grouptype != kUnshownGroupType
        && !LoadSubGroups(item))
        return;
    ShowMembers(entry->currentPage > 0 ? entry->currentPage : 1, MemberRead::IfNotLoaded);
}

// Reads the sub-groups of `item` and rebuilds the rows below it. False means the read failed and
// the member area already says so; a group without sub-groups gives true.
bool TfmGroup::LoadSubGroups(TGroupTreeItem* item)
{
    const std::shared_ptr<TGroupEntry> entry = item->Entry();
    auto record = std::make_shared<tagEnumAdminGroups>();
    record->request.parentid = entry->group.groupid;
    int code = 0;
    const bool ended = RunGroupOperation(*this, GroupOps::EnumAdminGroups(record), 109, code);
    ReloginIfSessionExpired(code);
    if (!ended || code != 0) {
        // A group whose sub-groups did not come is not one without any: the member area says
        // so, and its members wait for the Retry that reads both.
        ShowMemberArea();
        FillRows(*entry, 1, 0);
        memberListState_->ShowFailed(code, LoadResText(kSubGroupsFailedText));
        return false;
    }
    // Set before the list is looked at: a missing list with code 0 means there are no sub-groups,
    // which also counts as read.
    entry->subGroupsLoaded = true;
    FacadeList<tagEnumGroupParam>* found = &record->result;
    // Deleting rows can change the current item, which would start NodeSelected() again from
    // within this call.
    const QSignalBlocker quiet(tree_);
    qDeleteAll(item->takeChildren());
    if (!found || !*found)
        return true;
    for (auto& g : **found) {
        // From here `entry` is the sub-group's and hides the parent's of the same name.
        auto entry = std::make_shared<TGroupEntry>(std::move(g));
        // The user's groups list the sub-groups he belongs to as well: one the tree shows at its
        // top already moves under its parent, with the members, lists and sub-groups its row
        // held, so that each group has one row.
        TGroupTreeItem* listed = TopLevelRowOf(entry->group.groupid);
        QList<QTreeWidgetItem*> itsSubGroups;
        // If the service names the group itself or one above it as its own sub-group, removing
        // that row would delete `item` while it is being filled. Such a group gets a new row and a
        // new entry instead.
        if (listed && !IsSelfOrAncestor(listed, item)) {
            // Suppose group A stands at the top with its members loaded and now comes back below
            // B. A's old entry takes the fresh record and passes to the new row, so the members
            // need no second read.
            listed->Entry()->group = std::move(entry->group);
            entry = listed->Entry();
            // Has to happen before the delete, since deleting a tree item deletes the children
            // still attached to it.
            itsSubGroups = listed->takeChildren();
            delete listed;
        }
        // A sub-group gets the managed image even if its row stood under the joined root before.
        auto* child = new TGroupTreeItem(TGroupTreeItem::kManaged, entry, TreeIconOf(TGroupTreeItem::kManaged));
        child->addChildren(itsSubGroups);
        item->addChild(child);
    }
    item->setExpanded(true);
    // Opens the levels below as well, including sub-groups that came along with a moved row.
    for (int i = 0; i < item->childCount(); ++i)
        tree_->expandRecursively(tree_->indexFromItem(item->child(i)));
    return true;
}

// Searches only the rows directly below the two roots; a group already standing under a parent is
// not found and gives null.
TGroupTreeItem* TfmGroup::TopLevelRowOf(const QString& groupid) const
{
    for (QTreeWidgetItem* root :
         {static_cast<QTreeWidgetItem*>(managedRoot_), static_cast<QTreeWidgetItem*>(joinedRoot_)})
        for (int i = 0; root && i < root->childCount(); ++i) {
            TGroupTreeItem* row = ItemOf(root->child(i));
            if (row->Entry() && row->Entry()->group.groupid == groupid)
                return row;
        }
    return nullptr;
}

// Walks from `item` up to its root. For a row B below A, both A and B give true as candidates,
// while a row below B gives false.
bool TfmGroup::IsSelfOrAncestor(const QTreeWidgetItem* candidate, const QTreeWidgetItem* item)
{
    for (const QTreeWidgetItem* up = item; up; up = up->parent())
        if (up == candidate)
            return true;
    return false;
}

// The menu acts on the selected row, so the row under the mouse is selected first, which runs
// NodeSelected() and its loads before the menu opens. A click on empty space keeps the selection.
// `pos` is in viewport coordinates.
void TfmGroup::TreeRightRelease(const QPoint& pos)
{
    QTreeWidgetItem* under = tree_->itemAt(pos);
    if (under && under != tree_->currentItem())
        tree_->setCurrentItem(under);
    groupMenu_->popup(tree_->viewport()->mapToGlobal(pos));
}

// Starts from everything hidden and reveals what suits the selection. A root with groups offers
// only SendToGroups, and an empty root nothing. A group offers the common entries, plus Exit at
// level 0 or Dismiss from level 10; levels 1 to 9 get neither.
void TfmGroup::FitGroupMenuToSelection()
{
    for (QAction* a : groupMenu_->actions())
        a->setVisible(false);
    // The loop above reaches only the top level, so the submenu's entries are set separately.
    for (QAction* s : MenuItem(QStringLiteral("SendMessage"))->menu()->actions())
        s->setVisible(s->objectName() == QLatin1String("SendToAll"));
    TGroupTreeItem* item = SelectedItem();
    if (!item)
        return;
    const bool root = item->Image() == TGroupTreeItem::kManagedRoot || item->Image() == TGroupTreeItem::kJoinedRoot;
    if (root && item->childCount() > 0) {
        MenuItem(QStringLiteral("SendToGroups"))->setVisible(true);
        return;
    }
    if (!item->Entry())
        return;
    for (const char* name : {"SendMessage", "SendToAll", "SendToChosen", "Settings", "Invite", "Notices", "Shares",
                             "QrCode", "MyGroupCard"})
        MenuItem(QString::fromLatin1(name))->setVisible(true);
    const int level = item->Entry()->group.memlevel;
    MenuItem(QStringLiteral("Exit"))->setVisible(level == 0);
    MenuItem(QStringLiteral("Dismiss"))->setVisible(level >= kManager);
}

void TfmGroup::ShowPendingRequests()
{
    for (TJoinRequestMode mode : {TJoinRequestMode::Application, TJoinRequestMode::Invitation}) {
        std::optional<QList<tagEnumApplyParam>>& pending =
            mode == TJoinRequestMode::Application ? applications_ : invitations_;
        if (!pending)
            continue;
        // Taken out before the box opens, because exec() keeps handling events: a second call
        // during that time must not show the same requests again.
        const QList<tagEnumApplyParam> list = std::move(*pending);
        pending.reset();
        TfrmGroupjoindeal deal(this, mode, list);
        // One box at a time: a box closed unanswered is not followed by the next; those requests
        // come again with the next reading of the list.
        if (deal.exec() != 1) {
            // The applications were already taken out, so only the invitations can still be
            // waiting here.
            invitations_.reset();
            return;
        }
    }
}

void TfmGroup::CreateGroup()
{
    int created = 0;
    int unknown = 0;
    {
        // The block destroys the dialog before the tree is reloaded; the two results are copied
        // out first.
        TfrmGroupCreate dlg(this);
        dlg.exec();
        created = dlg.Created();
        unknown = dlg.UnknownOutcome();
    }
    // An unknown outcome may have created the group, so the list is read again in that case too.
    // The message comes after the reload, when the tree already shows what the service has.
    if (created || unknown)
        LoadGroupTree(TPendingRequests::Skip);
    if (unknown)
        ShowInfoBox(this, QString(), UnknownOutcomeText(true, unknown), 0);
}

void TfmGroup::SearchGroupsToJoin()
{
    int joined = 0;
    {
        // As in CreateGroup(), the dialog is gone before the reload opens its wait box.
        TfrmGroupSearch dlg(this);
        dlg.exec();
        joined = dlg.Joined();
    }
    if (joined)
        LoadGroupTree(TPendingRequests::Show);
}

void TfmGroup::RefreshClick()
{
    LoadGroupTree(TPendingRequests::Show);
}

void TfmGroup::GroupSettingsClick()
{
    TGroupTreeItem* item = SelectedItem();
    // The roots have no entry and therefore no settings.
    if (!item || !item->Entry() || item->Image() == TGroupTreeItem::kManagedRoot)
        return;
    // The settings open on a record read just now, not on the one from the last tree load; if it
    // cannot be read, the dialog does not open.
    auto record = std::make_shared<tagGroupInfo>();
    record->groupId = item->Entry()->group.groupid;
    int code = 0;
    const bool ended = RunGroupOperation(*this, GroupOps::GroupInfo(record), 109, code);
    std::unique_ptr<tagEnumGroupParam>* fresh = ended ? &record->result : nullptr;
    if (!fresh || !*fresh) {
        ShowInfoBox(this, QString(), ErrorCodeText(code), 0);
        ReloginIfSessionExpired(code);
        return;
    }
    // The fresh record takes the old one's members; its page and lists start anew.
    auto entry = std::make_shared<TGroupEntry>(std::move(*fresh));
    entry->membersLoaded = item->Entry()->membersLoaded;
    // The sub-group rows stay below `item`, so the flag is carried over and they are not read
    // again at the next selection.
    entry->subGroupsLoaded = item->Entry()->subGroupsLoaded;
    entry->members = item->Entry()->members;
    const bool listInFront = rightArea_->currentWidget() != memberArea_;
    // Dropping the old entry deletes its lists; one of them may have been in front.
    item->SetEntry(entry);
    if (listInFront)
        ShowMemberArea();
    {
        TfrmGroupSetting dlg(this, entry->group);
        dlg.exec();
    }
    // The row draws its name from the entry, so the view has to be told in case the dialog changed
    // it.
    item->NameChanged();
}

void TfmGroup::QrCodeClick()
{
    // Null for the two roots, which have no code to show.
    const TGroupEntry* g = SelectedGroup();
    if (!g)
        return;
    TfrmGroup2DQRCode dlg(this);
    dlg.ShowCode(GroupQrPayload(g->group.groupid), g->group.groupname, g->group.groupno);
    dlg.exec();
}

// What no button reports: the keys that stand for the spots of the member rows a delegate
// paints, the tree's right button and the tab strip's width.
bool TfmGroup::eventFilter(QObject* obj, QEvent* e)
{
    // Only keys that MemberKey() handles are swallowed; the others go on to the list, so its own
    // navigation keeps working.
    if (memberList_ && obj == memberList_ && e->type() == QEvent::KeyPress && MemberKey(*static_cast<QKeyEvent*>(e)))
        return true;
    if (tree_ && obj == tree_->viewport() && e->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
        // The release picks the group and opens the menu: picked here, the group would load its
        // members under a modal wait box that swallows the release.
        return true;
    } else if (tree_ && obj == tree_->viewport() && e->type() == QEvent::MouseButtonRelease
               && static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
        // The filter sits on the viewport, so the position is already in the coordinates
        // TreeRightRelease() expects.
        TreeRightRelease(static_cast<QMouseEvent*>(e)->position().toPoint());
        return true;
    } else if (obj == tabStrip_ && e->type() == QEvent::Resize) {
        // The buttons are placed from the right edge. In a strip 550 wide and 40 high, Refresh
        // stands at 550 - 15 - 24 = 511 and More at 511 - 12 - 24 = 475, both 8 from the top. The
        // event is passed on afterwards.
        const int right = tabStrip_->width();
        const int top = (tabStrip_->height() - refresh_->height()) / 2;
        refresh_->move(right - 15 - refresh_->width(), top);
        more_->move(refresh_->x() - 12 - more_->width(), top);
    }
    return TfmBaseP::eventFilter(obj, e);
}
