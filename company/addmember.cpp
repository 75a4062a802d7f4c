/*
 * Runs a three-column picker: a department tree, the people of the selected department, and the
 * people chosen so far. A timer started by the constructor calls LoadRoot, which builds the root
 * node and hands it to DepartmentChange; that fetches a level once, orders its people, fills the
 * middle list and adds the subdepartments to the tree. Ticks in the middle list add to or remove
 * from the chosen people, held in chosen_, chosenIds_ and the rows of chosenList_, which must
 * change together. Nodes are found by index into nodes_, so a rebuilt tree makes earlier indexes
 * worthless. OkClick ends the dialog with result 1.
 */
#include "company/addmember.h"

#include "company/captionorder.h"
#include "company/companyops.h"
#include "company/pickerrowdelegate.h"
#include "core/picture/picture.h"
#include "core/text/readablecaption.h"
#include "core/text/restext.h"
#include "shell/base/imagebutton.h"
#include "shell/base/keypress.h"
#include "shell/base/skinimage.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/buttonlabel.h"
#include "shell/controls/checkboxpicture.h"
#include "shell/controls/controlcolours.h"
#include "shell/controls/linklabel.h"
#include "shell/controls/treechange.h"
#include "shell/controls/viewportclicks.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <algorithm>
#include <utility>

namespace {
constexpr QSize kClient{888, 572};
constexpr QColor kGapColour{199, 201, 202};
constexpr QColor kTextColour{37, 39, 37};
constexpr QColor kLinkColour = kLinkTextColour;
constexpr int kHeaderHeight = 28;
constexpr int kBottomHeight = 40;
// The gap right of OK.
constexpr int kOkRight = 73;
constexpr int kColumnWidth = 295;
constexpr int kListTop = kHeaderHeight + 1;
// 572 - 29 - 1 - 40 = 502. A one-pixel row stays free above the lists and another below them,
// where the grey of the panel shows as a dividing line.
constexpr int kListHeight = kClient.height() - kListTop - 1 - kBottomHeight;
constexpr int kLabelTop = 4;
constexpr int kMembersLabelLeft = 336;
constexpr int kMembersLabelLeftSingle = 312;
constexpr int kRemoveAllRight = 10;
constexpr int kRemoveLeft = 3;
constexpr int kRemoveRight = 40;
constexpr int kRemoveBottomGap = 3;
// Holds a tree item's index in nodes_, the way back from an item to its DepartNode.
constexpr int kNodeRole = Qt::UserRole;
const char* const kCheckDefPicture = "IDB_PNG_RESOURCECHECKDEF";
const char* const kCheckDownPicture = "IDB_PNG_RESOURCECHECKDOWN";

// A name "Li" with the title "Manager" gives "Li - [Manager]"; without a title the name stands
// alone, with no empty brackets.
QString RowCaption(const tagEnumDepartMemberParam& m)
{
    return m.title.isEmpty() ? m.name : m.name + QStringLiteral(" - [") + m.title + QLatin1Char(']');
}

QWidget* Strip(QWidget* parent, const QRect& geometry)
{
    auto* strip = new QWidget(parent);
    strip->setGeometry(geometry);
    SetBackgroundColour(strip, Qt::white);
    strip->setAutoFillBackground(true);
    return strip;
}

void Separator(QWidget* parent, int x)
{
    auto* line = new QWidget(parent);
    line->setGeometry(x, 0, 1, kHeaderHeight - 1);
    SetBackgroundColour(line, kGapColour);
    line->setAutoFillBackground(true);
}

QLabel* HeaderLabel(QWidget* parent, int text, int x)
{
    auto* label = new QLabel(LoadResText(text), parent);
    label->adjustSize();
    label->move(x, kLabelTop);
    return label;
}

TLinkLabel* HeaderLink(QWidget* parent, int text, const QColor& colour)
{
    auto* link = new TLinkLabel(LoadResText(text), parent);
    SetTextColour(link, colour);
    link->adjustSize();
    return link;
}

// True for the keys that act on a list's current row as a click on it would.
bool IsRowActionKey(const QKeyEvent* key, bool withDelete)
{
    // Enter on the numeric keypad arrives with KeypadModifier set, so that one modifier is let
    // through; with Ctrl, Shift or Alt the key is left to the list.
    if (key->modifiers() != Qt::NoModifier && key->modifiers() != Qt::KeypadModifier)
        return false;
    switch (key->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter: return true;
    case Qt::Key_Delete: return withDelete;
    default: return false;
    }
}

QListWidget* PickList(QWidget* parent, const QRect& geometry, int accessibleText)
{
    auto* list = new QListWidget(parent);
    list->setGeometry(geometry);
    list->setAccessibleName(LoadResText(accessibleText));
    list->setFrameShape(QFrame::NoFrame);
    list->setUniformItemSizes(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setMouseTracking(true);
    return list;
}

void ExpandAll(QTreeWidgetItem* item)
{
    // Opens the item first and then everything below it, to whatever depth has been loaded.
    item->setExpanded(true);
    for (int i = 0; i < item->childCount(); ++i)
        ExpandAll(item->child(i));
}

// A person whose name came blank is still read as a row.
void NameForReader(QListWidgetItem* item)
{
    item->setData(Qt::AccessibleTextRole, ReadableCaption(item->text()));
}
}  // namespace

TfrmAddMember::TfrmAddMember(QWidget* owner, const QString& rootId, const QString& rootName)
    : TBaseForm(owner), rootId_(rootId), rootName_(rootName),
      confirmFormat_(LoadResText(100) + QStringLiteral(" (%1)")),
      checkDef_(CheckBoxSkinPicture(QString::fromLatin1(kCheckDefPicture))),
      checkDown_(CheckBoxSkinPicture(QString::fromLatin1(kCheckDownPicture))),
      peopleClose_(LoadPngResource(QStringLiteral("IDP_PNG_MSG_PEOPLECLOSE")))
{
    // The default source of levels. LoadRoot runs only from the event loop, so a caller can still
    // replace it with SetLevelFetch after construction.
    levelFetch_ = [this](const QString& departId) { return FetchDepartmentLevel(*this, departId); };
    resize(kClient);
    const QFont font = boxlook::YaHei(13);
    setFont(font);

    auto* panel = new QWidget(this);
    panel->setGeometry(QRect(QPoint(0, 0), kClient));
    SetBackgroundColour(panel, kGapColour);
    SetTextColour(panel, kTextColour);
    panel->setAutoFillBackground(true);

    QWidget* header = Strip(panel, QRect(0, 0, kClient.width(), kHeaderHeight));
    departmentsCaption_ = HeaderLabel(header, 802, 30);
    selectAllButton_ = new TImageButton(header);
    selectAllButton_->setGeometry(kColumnWidth + 4, 0, 41, kHeaderHeight);
    selectAllButton_->setAccessibleName(LoadResText(803));
    // The caption is the tick's: the keyboard reaches the tick, the mouse either.
    membersCaption_ = HeaderLink(header, 803, kTextColour);
    membersCaption_->SetHoverColour(kTextColour);
    membersCaption_->setFocusPolicy(Qt::NoFocus);
    membersCaption_->move(kMembersLabelLeft, kLabelTop);
    chosenCaption_ = HeaderLabel(header, 804, 608);
    removeAllLink_ = HeaderLink(header, 805, kLinkColour);
    removeAllLink_->move(kClient.width() - kRemoveAllRight - removeAllLink_->width(), kLabelTop);
    for (int x : {16, kColumnWidth, 2 * kColumnWidth + 1})
        Separator(header, x);
    connect(membersCaption_, &QAbstractButton::clicked, this, &TfrmAddMember::MembersCaptionClick);
    connect(removeAllLink_, &QAbstractButton::clicked, this, &TfrmAddMember::RemoveAllClick);
    connect(selectAllButton_, &QAbstractButton::clicked, this, &TfrmAddMember::SelectAllClick);

    departmentTree_ = new QTreeWidget(panel);
    departmentTree_->setGeometry(0, kListTop, kColumnWidth, kListHeight);
    departmentTree_->setAccessibleName(LoadResText(802));
    departmentTree_->setHeaderHidden(true);
    departmentTree_->setFrameShape(QFrame::NoFrame);
    departmentTree_->setIndentation(35);
    departmentTree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    departmentTree_->setMouseTracking(true);
    departmentTree_->setIconSize(QSize(16, 16));
    // The inactive selection takes the active colours, so the selected department looks the same
    // while the user works in the lists, and the one highlight colour given to the icon below
    // suits both states.
    QPalette treeColours = departmentTree_->palette();
    for (auto role : {QPalette::Highlight, QPalette::HighlightedText})
        treeColours.setColor(QPalette::Inactive, role, treeColours.color(QPalette::Active, role));
    departmentTree_->setPalette(treeColours);
    departIcon_ = SelectionColouredIcon(QPixmap::fromImage(LoadPngResource(QStringLiteral("IDB_PNG_ICON_COMDEPT"))),
                                        treeColours.color(QPalette::HighlightedText));
    // A change may fetch and wait; it is taken up from the event loop (see the helper).
    TakeTreeChangesFromEventLoop(departmentTree_, this,
                                 [this](QTreeWidgetItem* current) { DepartmentChange(current); });

    TPickerRowStyle look;
    look.font = font;
    peopleList_ = PickList(panel, QRect(kColumnWidth + 1, kListTop, kColumnWidth, kListHeight), 803);
    // The delegate asks for the picture while it paints a row. A tick is therefore no part of the
    // list's model, and whoever changes one must have the row repainted, as SetTick does.
    peopleList_->setItemDelegate(new TPickerRowDelegate(
        look,
        [this](const QModelIndex& index, bool, bool) -> const QImage& {
            return Ticked(index.row()) ? checkDown_ : checkDef_;
        },
        nullptr, peopleList_));
    look.selected = QColor();
    // 2 * (295 + 1) = 592: two columns, each followed by a one-pixel gap. The chosen list gets the
    // rest, 888 - 592 = 296 pixels.
    const int rightLeft = 2 * (kColumnWidth + 1);
    chosenList_ = PickList(panel, QRect(rightLeft, kListTop, kClient.width() - rightLeft, kListHeight), 804);
    chosenList_->setItemDelegate(new TPickerRowDelegate(
        look, [this](const QModelIndex&, bool, bool) -> const QImage& { return peopleClose_; }, nullptr, chosenList_));
    connect(peopleList_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { TogglePerson(peopleList_->row(item)); });
    // A chosen row is removed by a click on its cross only, which the cursor shows over it; each
    // click of a quick double click removes the row under it, as two clicks would.
    const auto removeAt = [this](const QPoint& pos) { ChosenListClick(pos); };
    new TViewportClicks(chosenList_,
                        {[this](const QPoint& pos) { ChosenListMouseMove(pos); },
                         [this] { chosenList_->viewport()->unsetCursor(); }, removeAt, removeAt});
    // The lists' rows are painted, so Space or Enter on the current row stands for its click.
    chosenList_->installEventFilter(this);
    peopleList_->installEventFilter(this);

    QWidget* bottom = Strip(panel, QRect(0, kClient.height() - kBottomHeight, kClient.width(), kBottomHeight));
    okButton_ = new TButtonLabel(bottom);
    okButton_->setFixedHeight(28);
    okButton_->setCursor(Qt::PointingHandCursor);
    okButton_->SetMinWidth(68);
    okButton_->SetAutoSizeEx(true);
    // Kept at the strip's right end by a layout: on a screen narrower than the picker the strip
    // spans what shows of it, and OK stays in sight.
    auto* bottomRow = new QHBoxLayout(bottom);
    // 6 above and 6 below leave exactly the button's 28 of the strip's 40 pixels.
    bottomRow->setContentsMargins(0, 6, kOkRight, 6);
    bottomRow->addStretch(1);
    bottomRow->addWidget(okButton_);
    connect(okButton_, &TButtonLabel::OnClick, this, &TfrmAddMember::OkClick);
    SetDefaultButton(okButton_);
    SetButtonStrip(bottom);
    // The picker starts where the choosing starts, not on the header's links.
    SetOpeningFocus(departmentTree_);
    // Gives OK its first caption with a count of 0 and disables it.
    ShowChosenCount();
    ShowSelectAll(false);

    setWindowTitle(LoadResText(906));
    SetTitle(windowTitle());
    boxlook::CentreOn(this, owner, size() + QSize(2, 42));

    // The first fetch waits for the event loop, so the constructor returns without blocking and
    // SetMultiSelect, LeaveOut and SetLevelFetch can still take effect before it.
    loadTimer_.setInterval(10);
    connect(&loadTimer_, &QTimer::timeout, this, &TfrmAddMember::LoadRoot);
    loadTimer_.start();
}

TfrmAddMember::~TfrmAddMember() = default;

void TfrmAddMember::SetMultiSelect(bool multi)
{
    // In single choice the tick picture is hidden and its caption moves 24 pixels left, from 336
    // to 312, towards the place it leaves.
    multi_ = multi;
    selectAllButton_->setVisible(multi);
    membersCaption_->move(multi ? kMembersLabelLeft : kMembersLabelLeftSingle, kLabelTop);
}

bool TfrmAddMember::Ticked(int middleRow) const
{
    // A row outside rowTicks_ counts as unticked, so neither the delegate nor TogglePerson has to
    // check the range first.
    return middleRow >= 0 && middleRow < int(rowTicks_.size()) && rowTicks_[size_t(middleRow)];
}

bool TfrmAddMember::InRemoveArea(const QRect& row, const QPoint& pos)
{
    // For a row at left 0, top 0 and 30 high, x runs from 3 to 39 and y from 0 to 26.
    return pos.x() >= row.left() + kRemoveLeft && pos.x() < row.left() + kRemoveRight && pos.y() >= row.top()
        && pos.y() < row.top() + row.height() - kRemoveBottomGap;
}

QTreeWidgetItem* TfrmAddMember::AddNode(QTreeWidgetItem* parent, const tagEnumDepartMemberParam& record)
{
    // Each node is allocated by itself, so its address stays the same when nodes_ grows.
    // DepartmentChange relies on this: it holds a reference to the parent while it adds the
    // children here.
    auto node = std::make_unique<DepartNode>();
    node->record = record;
    node->item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(departmentTree_);
    node->item->setText(0, record.name);
    node->item->setIcon(0, departIcon_);
    // The size before push_back is the index the new node is about to get.
    node->item->setData(0, kNodeRole, int(nodes_.size()));
    nodes_.push_back(std::move(node));
    return nodes_.back()->item;
}

void TfrmAddMember::LoadRoot()
{
    // The timer repeats by nature; stopping it here makes the load happen once per start.
    loadTimer_.stop();
    peopleList_->clear();
    rowTicks_.clear();
    // Must be reset before nodes_ is emptied, or MemberOfRow would look up a node that is gone.
    // The people already chosen are kept, as chosen_ holds its own copies.
    peopleNode_ = -1;
    QTreeWidgetItem* item = nullptr;
    {
        // The root's level is fetched below, not once more from the tree's signal.
        const QSignalBlocker quiet(departmentTree_);
        departmentTree_->clear();
        nodes_.clear();
        ++treeBuilds_;
        tagEnumDepartMemberParam root;
        root.generalid = rootId_;
        root.name = rootName_;
        root.type = 1;
        item = AddNode(nullptr, root);
        departmentTree_->setCurrentItem(item);
    }
    DepartmentChange(item);
}

// Shows the people of a department that has become current, fetching its level on the first visit.
// A null item, or one without a valid index, changes nothing.
void TfrmAddMember::DepartmentChange(QTreeWidgetItem* node)
{
    bool known = false;
    const int index = node ? node->data(0, kNodeRole).toInt(&known) : -1;
    if (!known || index < 0 || index >= int(nodes_.size()))
        return;
    DepartNode& depart = *nodes_[size_t(index)];
    const bool hadChildren = depart.item->childCount() > 0;
    // After a failed fetch members stays nullopt, so the next change to this node tries again; a
    // level that came back empty counts as fetched and is not asked for twice.
    if (!depart.members) {
        // The fetch waits: the picker's owner may go meanwhile and take the picker along, and
        // the tree may be built anew, freeing the node.
        const QPointer<TfrmAddMember> self(this);
        const int builds = treeBuilds_;
        auto fetched = levelFetch_(depart.record.generalid);
        if (!self || builds != treeBuilds_)
            return;
        // The result waited in a local variable, because only after the check above is it certain
        // that depart still refers to a living node.
        depart.members = std::move(fetched);
        OrderPeople(depart);
    }
    FillPeople(index);
    // Subdepartments are added only while the item has no children, so coming back to a department
    // does not list them twice.
    if (depart.members && !depart.members->empty() && depart.item->childCount() == 0) {
        for (const auto& m : *depart.members)
            if (m.type == 1)
                AddNode(depart.item, m);
    }
    // Only a node that had no children on entry is opened; one the user has folded up since stays
    // folded when it is selected again.
    if (!hadChildren)
        ExpandAll(depart.item);
}

// Picks the people to offer, those of type 0 with status 1 whose userid is not left out, and
// stores them in display order. It runs once per fetched level, so a later change of leftOut_ does
// not reach a level already ordered.
void TfrmAddMember::OrderPeople(DepartNode& node) const
{
    node.captions.clear();
    node.people.clear();
    if (!node.members)
        return;
    const Level& members = *node.members;
    const auto listed = [this](const tagEnumDepartMemberParam& m) {
        return m.type == 0 && m.status == 1 && !leftOut_.contains(m.userid);
    };
    const auto count = std::count_if(members.begin(), members.end(), listed);
    QStringList captions;
    std::vector<int> people;
    captions.reserve(count);
    people.reserve(size_t(count));
    for (int i = 0; i < int(members.size()); ++i) {
        if (listed(members[size_t(i)])) {
            captions.append(RowCaption(members[size_t(i)]));
            people.push_back(i);
        }
    }
    // Names in Chinese order whatever the user's locale.
    const std::vector<int> order = CaptionOrder(captions, QLocale(QLocale::Chinese, QLocale::China));
    node.captions.reserve(captions.size());
    node.people.reserve(order.size());
    // captions and people are rearranged by the same order, so that a row means the same person in
    // both. With people 2, 5, 7 and the order 1, 0, 2 the rows lead to members 5, 2, 7.
    for (int k : order) {
        node.captions.append(captions[k]);
        node.people.push_back(people[size_t(k)]);
    }
}

// Replaces the middle list with the people of one node. A failed or empty level leaves captions
// empty, and so the list too.
void TfrmAddMember::FillPeople(int node)
{
    peopleList_->clear();
    rowTicks_.clear();
    peopleNode_ = node;
    // The select-all tick spoke for the rows just removed, so it goes back to off.
    if (selectAll_)
        ShowSelectAll(false);
    // One insertion for the whole list: rows never move afterwards, so a row's person and
    // tick live beside the list, by row.
    const DepartNode& depart = *nodes_[size_t(node)];
    // Every row starts unticked, also in a department shown before: the ticks follow the clicks on
    // this filling of the list and are not read from chosen_.
    rowTicks_.assign(depart.people.size(), 0);
    peopleList_->addItems(depart.captions);
    for (int row = 0; row < peopleList_->count(); ++row)
        NameForReader(peopleList_->item(row));
}

// Leads from a row through people to the record in members, or gives null when there is no such
// row. The pointer goes straight into the node's level, so it must not be kept beyond a rebuild of
// the tree.
const tagEnumDepartMemberParam* TfrmAddMember::MemberOfRow(int row) const
{
    if (peopleNode_ < 0)
        return nullptr;
    const DepartNode& depart = *nodes_[size_t(peopleNode_)];
    if (row < 0 || row >= int(depart.people.size()) || !depart.members)
        return nullptr;
    const auto& members = *depart.members;
    const int member = depart.people[size_t(row)];
    return member >= 0 && member < int(members.size()) ? &members[size_t(member)] : nullptr;
}

void TfrmAddMember::SetTick(int row, bool ticked)
{
    // An unchanged tick ends here, which spares select-all the repaint of rows that are ticked
    // already.
    if (row < 0 || row >= int(rowTicks_.size()) || bool(rowTicks_[size_t(row)]) == ticked)
        return;
    rowTicks_[size_t(row)] = ticked;
    peopleList_->viewport()->update(peopleList_->visualItemRect(peopleList_->item(row)));
}

void TfrmAddMember::AddChosen(int row)
{
    const tagEnumDepartMemberParam* m = MemberOfRow(row);
    if (!m)
        return;
    // With single choice the new person replaces the earlier one. The record m lies in the node's
    // level, not in chosen_, so it outlives the clearing.
    if (!multi_)
        RemoveAllChosen();
    if (TakeChosen(*m))
        ShowChosenCount();
}

// Appends to chosen_, chosenIds_ and the list together, so that row i always shows chosen_[i]. The
// count is left to the caller, which lets select-all refresh the OK button once instead of once
// per person.
bool TfrmAddMember::TakeChosen(const tagEnumDepartMemberParam& m)
{
    if (chosenIds_.contains(m.generalid))
        return false;
    chosen_.push_back({{m.generalid, 0}, m.name});
    chosenIds_.insert(m.generalid);
    AppendChosenRow(chosen_.back());
    return true;
}

void TfrmAddMember::AppendChosenRow(const TChosenMember& m)
{
    chosenList_->addItem(m.name);
    NameForReader(chosenList_->item(chosenList_->count() - 1));
}

void TfrmAddMember::RemoveChosen(int index)
{
    if (index < 0 || index >= int(chosen_.size()))
        return;
    // The id is read from the entry, so it has to leave the set before the entry is erased.
    chosenIds_.remove(chosen_[size_t(index)].entry.generalid);
    chosen_.erase(chosen_.begin() + index);
    // takeItem hands the item over to the caller, who must delete it.
    delete chosenList_->takeItem(index);
    ShowChosenCount();
}

void TfrmAddMember::RemoveChosenId(const QString& id)
{
    if (!chosenIds_.contains(id))
        return;
    // The set has just confirmed the id, and it mirrors chosen_, so the search finds an entry.
    const auto it =
        std::find_if(chosen_.begin(), chosen_.end(), [&](const auto& m) { return m.entry.generalid == id; });
    RemoveChosen(int(it - chosen_.begin()));
}

void TfrmAddMember::RemoveAllChosen()
{
    if (chosen_.empty())
        return;
    chosen_.clear();
    chosenIds_.clear();
    chosenList_->clear();
    ShowChosenCount();
}

// Must follow each change to chosen_. Three people turn the caption's "(%1)" into "(3)"; with
// nobody chosen OK is disabled.
void TfrmAddMember::ShowChosenCount()
{
    const int count = int(chosen_.size());
    okButton_->SetCaption(confirmFormat_.arg(count));
    okButton_->SetEnabledEx(count > 0);
}

// Changes only the flag and the picture; ticking the rows is the work of SelectAllClick.
void TfrmAddMember::ShowSelectAll(bool on)
{
    selectAll_ = on;
    const QString picture = QString::fromLatin1(on ? kCheckDownPicture : kCheckDefPicture);
    selectAllButton_->SetPictures({picture, picture, picture, QString(), 0});
}

// Turns the tick of a row over and brings the chosen people into line with it. In single choice,
// with row 2 ticked, a click on row 5 ticks row 5, AddChosen swaps the person, and the loop at the
// end clears row 2.
void TfrmAddMember::TogglePerson(int row)
{
    const bool ticked = !Ticked(row);
    SetTick(row, ticked);
    if (ticked) {
        AddChosen(row);
    } else if (const tagEnumDepartMemberParam* m = MemberOfRow(row)) {
        RemoveChosenId(m->generalid);
    }
    if (!multi_) {
        for (int r = 0; r < peopleList_->count(); ++r)
            if (r != row)
                SetTick(r, false);
    }
}

void TfrmAddMember::SelectAllClick()
{
    if (!multi_)
        return;
    ShowSelectAll(!selectAll_);
    const int rows = peopleList_->count();
    if (selectAll_) {
        bool added = false;
        for (int r = 0; r < rows; ++r) {
            SetTick(r, true);
            // TakeChosen stands left of the ||, since the other way round it would no longer be
            // called once one person had been added.
            if (const tagEnumDepartMemberParam* m = MemberOfRow(r))
                added = TakeChosen(*m) || added;
        }
        if (added)
            ShowChosenCount();
        return;
    }
    // Only people both shown here and chosen are collected, so those chosen from other departments
    // stay. With a, b, c chosen and b, d shown, b alone goes, and a, c keep their order.
    QSet<QString> listed;
    for (int r = 0; r < rows; ++r) {
        SetTick(r, false);
        if (const tagEnumDepartMemberParam* m = MemberOfRow(r); m && chosenIds_.contains(m->generalid))
            listed.insert(m->generalid);
    }
    if (listed.isEmpty())
        return;
    // Removing thousands of rows one by one costs a model update each: keep the others and
    // show them anew.
    std::erase_if(chosen_, [&](const TChosenMember& m) { return listed.contains(m.entry.generalid); });
    for (const QString& id : listed)
        chosenIds_.remove(id);
    chosenList_->clear();
    for (const auto& m : chosen_)
        AppendChosenRow(m);
    ShowChosenCount();
}

void TfrmAddMember::MembersCaptionClick()
{
    // One person at most: choosing a whole department makes no sense there.
    if (multi_)
        SelectAllClick();
}

void TfrmAddMember::RemoveAllClick()
{
    RemoveAllChosen();
}

// The count is checked here as well as through the disabled button, so result 1 cannot come from
// an empty choice whichever way the call arrives.
void TfrmAddMember::OkClick()
{
    if (chosenList_->count() > 0)
        done(1);
}

void TfrmAddMember::ChosenListClick(const QPoint& pos)
{
    // Null below the last row, where a click does nothing.
    QListWidgetItem* item = chosenList_->itemAt(pos);
    if (item && InRemoveArea(chosenList_->visualItemRect(item), pos))
        RemoveChosen(chosenList_->row(item));
}

void TfrmAddMember::ChosenListMouseMove(const QPoint& pos)
{
    QListWidgetItem* item = chosenList_->itemAt(pos);
    // The same test as in ChosenListClick, so the hand appears exactly where a click would remove
    // the row.
    if (item && InRemoveArea(chosenList_->visualItemRect(item), pos))
        chosenList_->viewport()->setCursor(Qt::PointingHandCursor);
    else
        chosenList_->viewport()->unsetCursor();
}

bool TfrmAddMember::eventFilter(QObject* obj, QEvent* e)
{
    if (e->type() == QEvent::KeyPress && (obj == peopleList_ || obj == chosenList_)) {
        auto* list = static_cast<QListWidget*>(obj);
        // Once someone is chosen, Enter takes the choice, as it does from the tree.
        if (IsEnterKey(static_cast<QKeyEvent*>(e)) && chosenList_->count() > 0) {
            OkClick();
            return true;
        }
        const int row = list->currentRow();
        // Enter gets this far only while nobody is chosen, and then ticks the current person;
        // Space works in both lists and Delete only in the chosen one. With no current row the
        // index is -1 and the key goes on to the base class.
        if (row >= 0 && IsRowActionKey(static_cast<QKeyEvent*>(e), list == chosenList_)) {
            if (list == peopleList_)
                TogglePerson(row);
            else
                RemoveChosen(row);
            // Reporting the key as handled keeps the list from acting on it too.
            return true;
        }
    }
    return TBaseForm::eventFilter(obj, e);
}
