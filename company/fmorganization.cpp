/*
 * Shows a company's directory as a tree, with the selected person's card in a pane beside it and
 * buttons that act on that person. ShowCompany loads the top level; selecting a department fetches
 * its members the first time, and selecting a person fetches the card. The nodes under roots_ own
 * the data while the tree items hold bare pointers to them, so items must go before their nodes.
 * Fetches wait, so their answers are used only if the panel still exists and generation_ has not
 * moved. treeReady_ and blocked signals keep a rebuild from passing for a selection.
 */
#include "company/fmorganization.h"

#include "company/companylook.h"
#include "company/companyops.h"
#include "company/panesplitter.h"
#include "core/base/globals.h"
#include "core/data/userinfo.h"
#include "core/picture/picture.h"
#include "core/text/infobox.h"
#include "core/text/relogin.h"
#include "core/text/restext.h"
#include "records/mainwindowrecords.h"
#include "shell/areas/mainrequest.h"
#include "shell/areas/windowhooks.h"
#include "shell/base/imagebutton.h"
#include "shell/base/skinimage.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/controlcolours.h"
#include "shell/controls/liststate.h"
#include "shell/controls/treechange.h"
#include "work/operations/orgops.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <utility>

namespace {
constexpr int kOrganizationExchangeText = 129;  // "交换名片"
constexpr int kMessageText = 141;               // "发送消息"
constexpr int kOrganizationDoneText = 146;      // "操作成功"
constexpr int kOrganizationBarHeight = 41;
constexpr int kDirectoryName = 762;
constexpr int kButtonLeft = 20;
constexpr int kOrganizationButtonTop = 8;
constexpr int kOrganizationButtonGap = 12;
constexpr int kButtonWidth = 68;
constexpr int kOrganizationButtonHeight = 24;
constexpr int kButtonPadding = 12;
constexpr int kRefreshWidth = 26;
constexpr int kRefreshHeight = 24;
constexpr int kRefreshRight = 10;
constexpr int kCardPaneWidth = 600;
constexpr int kOrganizationRowHeight = 32;
constexpr int kPersonChat = 10;
const QColor kBarLine(199, 201, 202);
const QColor kBarFace(240, 244, 246);
const QColor kTreeText(29, 27, 27);
const QColor kEnabledCaption(62, 58, 57);
const QColor kDisabledCaption(148, 148, 148);

const tagImgBtnFilename kWorkButton{QStringLiteral("IDP_PNG_WORK_BTNON"), QStringLiteral("IDP_PNG_WORK_BTNDEF"),
                                    QStringLiteral("IDP_PNG_WORK_BTNDOWN"), QStringLiteral("IDP_PNG_WORK_BTNDISABLE")};

// Rows as high as the tree's 32-pixel icon slots, whatever size the pictures have.
class TOrgRowDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // A row whose text needs 20 pixels becomes 32 high, while one that needs 40 keeps its 40.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QSize base = QStyledItemDelegate::sizeHint(option, index);
        return {base.width(), std::max(base.height(), kOrganizationRowHeight)};
    }
};

}  // namespace

TfmOrganization::TfmOrganization(QWidget* owner) : TfmBaseP(owner)
{
    resize(847, 400);

    auto* top = new QWidget(this);
    top->setFixedHeight(kOrganizationBarHeight);
    FillBackground(top, kBarLine);
    bar_ = new QWidget(top);
    // The bar is 40 pixels high in a strip of 41, so the strip's own colour shows below it as a
    // one-pixel line.
    bar_->setGeometry(0, 0, width(), kOrganizationBarHeight - 1);
    FillBackground(bar_, kBarFace);
    // The bar places its buttons by hand as it and its strip change size.
    bar_->installEventFilter(this);
    top->installEventFilter(this);
    exchangeButton_ = MakeLabelButton(bar_, kOrganizationExchangeText);
    messageButton_ = MakeLabelButton(bar_, kMessageText);
    refreshButton_ = MakeRefreshButton(bar_);
    refreshButton_->setFixedSize(kRefreshWidth, kRefreshHeight);
    connect(refreshButton_, &QAbstractButton::clicked, this, [this] { RefreshClick(); });
    connect(exchangeButton_, &QAbstractButton::clicked, this, [this] { ExchangeCardClick(); });
    connect(messageButton_, &QAbstractButton::clicked, this, [this] { MessageClick(); });

    orgTree_ = new QTreeWidget;
    orgTree_->setAccessibleName(LoadResText(kDirectoryName));
    orgTree_->setFrameShape(QFrame::NoFrame);
    orgTree_->setHeaderHidden(true);
    orgTree_->setColumnCount(1);
    orgTree_->setIndentation(35);
    orgTree_->setIconSize(QSize(32, 32));
    orgTree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    orgTree_->setFont(boxlook::YaHei(13));
    orgTree_->setMouseTracking(true);
    orgTree_->setUniformRowHeights(true);
    orgTree_->setItemDelegate(new TOrgRowDelegate(orgTree_));
    treeState_ = new TListState(orgTree_);
    connect(treeState_, &TListState::RetryClicked, this, &TfmOrganization::RetryClick);
    QPalette tp = orgTree_->palette();
    tp.setColor(QPalette::Base, Qt::white);
    tp.setColor(QPalette::Text, kTreeText);
    // The inactive selection takes the active colours, so the selected row looks the same when the
    // tree's window is not the active one.
    for (auto role : {QPalette::Highlight, QPalette::HighlightedText})
        tp.setColor(QPalette::Inactive, role, tp.color(QPalette::Active, role));
    orgTree_->setPalette(tp);
    const QColor onSelection = tp.color(QPalette::HighlightedText);
    departmentIcon_ =
        SelectionColouredIcon(QPixmap::fromImage(LoadPngResource(QStringLiteral("IDB_PNG_ICON_DEPT"))), onSelection);
    personIcon_ =
        SelectionColouredIcon(QPixmap::fromImage(LoadPngResource(QStringLiteral("IDB_PNG_ICON_CARD"))), onSelection);
    // A change may fetch and wait; it is taken up from the event loop (see the helper).
    TakeTreeChangesFromEventLoop(orgTree_, this, [this](QTreeWidgetItem* current) { NodeChange(current); });

    cardPane_ = new QWidget;
    FillBackground(cardPane_, kBarLine);
    auto* paneLayout = new QVBoxLayout(cardPane_);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    cardView_ = CreateCardDetailView(cardPane_);
    // There may be no card view. The pane then stays empty, and SelectPerson skips the drawing.
    if (cardView_)
        paneLayout->addWidget(cardView_->Widget());
    splitter_ = new TPaneSplitter(orgTree_, cardPane_, kCardPaneWidth);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(top);
    layout->addWidget(splitter_, 1);

    // The two buttons also start hidden. SelectPerson shows them at the first person they apply
    // to; from then on they stay in view and are only enabled or disabled.
    SetActionEnabled(exchangeButton_, false);
    SetActionEnabled(messageButton_, false);
    PlaceLabelButtons();
}

TfmOrganization::~TfmOrganization()
{
    // The members, roots_ among them, are destroyed before the child widgets. Clearing the tree
    // here, with its signals off, leaves no item pointing to a freed node and starts no NodeChange
    // on a half-destroyed panel.
    SuspendTreeEvents();
    orgTree_->clear();
}

TImageButton* TfmOrganization::MakeLabelButton(QWidget* bar, int textId)
{
    auto* button = new TImageButton(kWorkButton, bar);
    button->SetScaled(true);
    button->setFont(boxlook::YaHei(13));
    button->SetCaption(LoadResText(textId));
    // Font and caption must be set before this measurement. A caption 50 pixels wide needs 62 and
    // gets the minimum of 68; one of 90 gets 102.
    const int width = std::max(kButtonWidth, button->fontMetrics().horizontalAdvance(button->text()) + kButtonPadding);
    button->setFixedSize(width, kOrganizationButtonHeight);
    button->hide();
    return button;
}

// Positions follow from the current sizes. With an exchange button 68 wide, the message button
// starts at 20 + 68 + 12 = 100; in a bar of 847 by 40 the refresh button sits at x 811, y 8.
void TfmOrganization::PlaceLabelButtons()
{
    exchangeButton_->move(kButtonLeft, kOrganizationButtonTop);
    messageButton_->move(exchangeButton_->x() + exchangeButton_->width() + kOrganizationButtonGap,
                         kOrganizationButtonTop);
    refreshButton_->move(bar_->width() - kRefreshWidth - kRefreshRight, (bar_->height() - kRefreshHeight) / 2);
}

void TfmOrganization::SetActionEnabled(TImageButton* button, bool enabled)
{
    button->setEnabled(enabled);
    SetTextColour(button, enabled ? kEnabledCaption : kDisabledCaption);
}

// The ids come first: ReloadTree fetches by companyId_, and ownCardId_ later helps decide which
// people the buttons apply to.
void TfmOrganization::ShowCompany(const tagEnumMyCompanyParam& company)
{
    companyId_ = company.companyid;
    ownCardId_ = company.cardid;
    ReloadTree();
}

// Unlike ClearTree, this leaves both the flag and the signals off when it returns.
void TfmOrganization::SuspendTreeEvents()
{
    treeReady_ = false;
    orgTree_->blockSignals(true);
}

void TfmOrganization::ClearTree()
{
    const QSignalBlocker blocker(orgTree_);
    // The old value is put back afterwards instead of true, so a tree that was suspended stays
    // suspended. The signal blocker restores its state in the same way.
    const bool ready = treeReady_;
    treeReady_ = false;
    orgTree_->clear();
    treeReady_ = ready;
}

void TfmOrganization::ReloadTree()
{
    // Raised before anything else, so that a fetch still waiting for the former tree finds its
    // number out of date and drops its answer.
    ++generation_;
    ClearTree();
    // Only now may the nodes go, as the items that pointed to them have been deleted.
    roots_.clear();
    SetActionEnabled(exchangeButton_, false);
    SetActionEnabled(messageButton_, false);
    treeState_->ShowRows();
    failedDepartment_ = false;
    const int generation = generation_;
    const QPointer<TfmOrganization> self(this);
    int code = 0;
    // For the top level the company's id takes the place of a department's.
    auto level = FetchDepartmentLevel(*this, companyId_, code);
    if (!self || generation != generation_)
        return;
    if (level)
        roots_ = MakeMemberLevel<TOrgNode>(std::move(*level));
    // After a failure roots_ is empty and so is the tree; ShowFailure then puts the failure in its
    // place. With code 0 it does nothing, which is why it can be called in both cases.
    BuildNodes(nullptr, roots_);
    ShowFailure(code);
}

void TfmOrganization::ShowFailure(int code)
{
    if (code == 0)
        return;
    treeState_->ShowFailed(code);
    ReloginIfSessionExpired(code);
}

// Reads again only what failed. If a department's fetch failed and that department is still
// current, just its members are fetched; otherwise the whole tree is loaded anew.
void TfmOrganization::RetryClick()
{
    QTreeWidgetItem* item = orgTree_->currentItem();
    TOrgNode* node = NodeOf(item);
    if (!failedDepartment_ || !node || !node->IsDepartment()) {
        ReloadTree();
        return;
    }
    // Cleared before the new attempt, because SelectDepartment sets it again if that fails too.
    failedDepartment_ = false;
    treeState_->ShowRows();
    // The failed fetch left the node unmarked as fetched, so this call goes to the service again.
    SelectDepartment(item, *node);
}

namespace {
// Builds the items apart from the tree, so that BuildNodes can insert a whole level in one step.
// It goes down only into departments whose members were fetched; the others stay childless until
// they are selected.
QList<QTreeWidgetItem*> MakeItems(const TOrgLevel& level, const QIcon& department, const QIcon& person)
{
    QList<QTreeWidgetItem*> items;
    items.reserve(qsizetype(level.size()));
    for (const auto& node : level) {
        auto* item = new QTreeWidgetItem(QStringList(OrgNodeCaption(node->member)));
        item->setIcon(0, node->IsDepartment() ? department : person);
        // The item keeps the node's address as a number, not a share in it. The address stays good
        // when the level's container is moved, but not once the node is removed from its level.
        item->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(node.get())));
        if (node->IsDepartment() && node->fetched)
            item->addChildren(MakeItems(node->children, department, person));
        items.append(item);
    }
    return items;
}
}  // namespace

// Replaces the children of `parent`, or the whole top level when it is null. The level must
// outlive the items, which point into it.
void TfmOrganization::BuildNodes(QTreeWidgetItem* parent, const TOrgLevel& level)
{
    const QSignalBlocker blocker(orgTree_);
    const bool ready = treeReady_;
    treeReady_ = false;
    if (parent)
        qDeleteAll(parent->takeChildren());
    else
        orgTree_->clear();
    const QList<QTreeWidgetItem*> items = MakeItems(level, departmentIcon_, personIcon_);
    if (parent)
        parent->addChildren(items);
    else
        orgTree_->addTopLevelItems(items);
    treeReady_ = ready;
}

// Null for no item, and also for an item without a stored address, since the missing value reads
// as zero.
TOrgNode* TfmOrganization::NodeOf(const QTreeWidgetItem* item) const
{
    return item ? reinterpret_cast<TOrgNode*>(item->data(0, Qt::UserRole).value<quintptr>()) : nullptr;
}

void TfmOrganization::NodeChange(QTreeWidgetItem* item)
{
    // Done before the early return, so the buttons never stay enabled for the person selected
    // before.
    SetActionEnabled(exchangeButton_, false);
    SetActionEnabled(messageButton_, false);
    if (!treeReady_ || !item)
        return;
    // Another department's failure is not this one's.
    if (failedDepartment_) {
        failedDepartment_ = false;
        treeState_->ShowRows();
    }
    TOrgNode* node = NodeOf(item);
    if (!node)
        return;
    if (node->IsDepartment())
        SelectDepartment(item, *node);
    else
        SelectPerson(*node);
}

void TfmOrganization::SelectDepartment(QTreeWidgetItem* item, TOrgNode& node)
{
    splitter_->ShowPane(false);
    // Children already in the tree are left as they are. A fetched department that turned out
    // empty passes this test, but skips the fetch below and is filled with nothing again.
    if (item->childCount() > 0)
        return;
    if (!node.fetched) {
        const int generation = generation_;
        const QPointer<TfmOrganization> self(this);
        int code = 0;
        auto level = FetchDepartmentLevel(*this, node.member.generalid, code);
        // A reload during the wait deletes both `item` and `node`, so neither may be touched
        // before this test.
        if (!self || generation != generation_)
            return;
        if (!level) {
            // The department stays selected: Retry reads its members again.
            failedDepartment_ = true;
            ShowFailure(code);
            return;
        }
        node.children = MakeMemberLevel<TOrgNode>(std::move(*level));
        // Set only after a good answer, so a failed department is asked for again at its next
        // selection.
        node.fetched = true;
    }
    BuildNodes(item, node.children);
    item->setExpanded(true);
}

void TfmOrganization::SelectPerson(TOrgNode& node)
{
    // The buttons depend on the person alone and are enabled before the card is fetched, so they
    // work even when no card can be had.
    if (OrgActionsAllowed(node.member, ownCardId_, g_UserInfo.UserId())) {
        exchangeButton_->show();
        messageButton_->show();
        SetActionEnabled(exchangeButton_, true);
        SetActionEnabled(messageButton_, true);
    }
    QString xml = node.cardXml;
    if (xml.isEmpty()) {
        const int generation = generation_;
        const QPointer<TfmOrganization> self(this);
        const auto card = FetchCompanyCard(*this, node.member.generalid, kColleagueCardClass, companyId_);
        if (!self || generation != generation_)
            return;
        // Without a card the text stays empty, and the pane is not opened for it.
        if (card)
            xml = ShowableCardXml(card->carddata, card->cardtype);
    }
    if (cardView_) {
        cardView_->ShowCardXml(xml, kCardZoom, CardSideLayout::Stacked);
        if (!xml.isEmpty())
            cardView_->SetCardId(node.member.generalid);
    }
    if (!xml.isEmpty())
        splitter_->ShowPane(true);
    // A card is kept for the next selection of the same person. An empty text is stored too, but
    // it counts as missing, so the fetch is repeated then.
    node.cardXml = xml;
}

// Makes the same test as SelectPerson, so the click handlers do not rely on the buttons' state.
// Gives null for no selection, for a department and for a person the actions do not apply to.
TOrgNode* TfmOrganization::SelectedPerson() const
{
    TOrgNode* node = NodeOf(orgTree_->currentItem());
    return node && !node->IsDepartment() && OrgActionsAllowed(node->member, ownCardId_, g_UserInfo.UserId()) ? node
                                                                                                             : nullptr;
}

void TfmOrganization::ExchangeCardClick()
{
    const TOrgNode* node = SelectedPerson();
    if (!node)
        return;
    auto record = std::make_shared<tagExchangeCard>();
    record->request.cardid = ownCardId_;
    // Both ids are copied into the request before the wait, and `node` is not used after it, since
    // a reload may free it. The outcome does not touch the tree, so the generation need not be
    // compared.
    record->request.peercardid = node->member.generalid;
    auto thread = OrgOps::ExchangeCard(record);
    const QPointer<TfmOrganization> self(this);
    const bool ended = RunCompanyOp(*this, thread);
    if (!self)
        return;
    if (!ended || thread->ResultCode() != 0) {
        ReportFailure(this, thread->ResultCode());
        return;
    }
    // The message needs a result in the answer as well as a zero code.
    if (record->result)
        ShowInfoBox(this, QString(), LoadResText(kOrganizationDoneText), 0);
}

void TfmOrganization::MessageClick()
{
    const TOrgNode* node = SelectedPerson();
    // Only entries of type 0 can be written to; for others the click does nothing.
    if (!node || node->member.type != 0)
        return;
    auto chat = std::make_unique<tagOneSendMsgParam>();
    chat->peerId = node->member.userid;
    chat->displayName = node->member.name;
    chat->chatKind = kPersonChat;
    chat->text1 = node->member.generalid;
    // Empty when the person's card has not been fetched or could not be shown.
    chat->text2 = node->cardXml;
    chat->text3 = companyId_;
    RaiseRequest(MainRequest::OpenChat, this, std::move(chat));
}

bool TfmOrganization::eventFilter(QObject* obj, QEvent* e)
{
    // The filter is installed before the buttons are made, so an event that comes during
    // construction must not reach PlaceLabelButtons.
    if (!bar_ || !refreshButton_)
        return TfmBaseP::eventFilter(obj, e);
    if (obj == bar_ && e->type() == QEvent::Resize) {
        PlaceLabelButtons();
    } else if (obj == bar_->parentWidget() && e->type() == QEvent::Resize) {
        // Widening the strip to 1000 makes the bar 1000 by 40. That resizes the bar, whose own
        // event comes through the first branch and moves the refresh button to x 964.
        bar_->setGeometry(0, 0, bar_->parentWidget()->width(), kOrganizationBarHeight - 1);
    }
    // Both widgets still get their events, since the filter only reacts to them and passes them
    // on.
    return TfmBaseP::eventFilter(obj, e);
}

void TfmOrganization::resizeEvent(QResizeEvent* e)
{
    TfmBaseP::resizeEvent(e);
    // Placing again costs little and gives the same result, because it works from the bar's
    // present size.
    PlaceLabelButtons();
}
