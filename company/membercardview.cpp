/*
 * Shows people and departments in a list beside a card pane and lets the user walk through
 * departments in place. OpenRow turns a department row into a new place in the history, which
 * ShowNode then fills, and a person row into a card that is cached in the person's node. A place
 * is "kind:id" for a department and a string without a colon for the root, which the subclass
 * shows. Both fetches here can outlive a restart or the frame itself, so each checks a QPointer
 * and generation_ before it touches anything.
 */
#include "company/membercardview.h"

#include "company/companylook.h"
#include "company/companyops.h"
#include "company/deptcarddelegate.h"
#include "company/panesplitter.h"
#include "core/text/restext.h"
#include "shell/areas/windowhooks.h"
#include "shell/base/imagebutton.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/hotrow.h"
#include "shell/controls/viewportclicks.h"

#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QVBoxLayout>

namespace {
constexpr int kMemberCardClass = 9;
constexpr int kNavHeight = 35;
constexpr int kMemberCardViewCardPaneWidth = 480;
const QColor kMemberCardViewClient(213, 216, 224);
const QColor kPane(199, 201, 202);
const QColor kMemberCardViewText(29, 27, 27);

// The order is fixed by the fields of tagImgBtnFilename; "LEFT" gives IDP_PNG_ICON_LEFTARROW_ON
// first.
tagImgBtnFilename ArrowPictures(const QString& side)
{
    const QString base = QStringLiteral("IDP_PNG_ICON_%1ARROW_").arg(side);
    return {base + QStringLiteral("ON"), base + QStringLiteral("DEF"), base + QStringLiteral("DOWN"),
            base + QStringLiteral("DISABLE")};
}

// Kind 16 with id "204" gives "16:204". The kind keeps equal ids of different kinds apart, and the
// colon is how ShowNode tells a department from the root.
QString NodeId(int kind, const QString& id)
{
    return QString::number(kind) + QLatin1Char(':') + id;
}
}  // namespace

// Searches depth first, but only through levels already fetched: an unfetched department can
// itself match, yet nothing below it is found. It compares generalid, whereas FindDepartmentLevel
// matches the root's own rows by id.
TDeptMemberNode* FindDepartment(TDeptLevel& level, const QString& id)
{
    for (auto& node : level) {
        if (node->member.type == 1 && node->member.generalid == id)
            return node.get();
        if (node->members)
            if (TDeptMemberNode* found = FindDepartment(*node->members, id))
                return found;
    }
    return nullptr;
}

TfmMemberCardView::TfmMemberCardView(QWidget* owner, const QSize& designSize, bool departmentTitles)
    : TfmBaseP(owner), departmentTitles_(departmentTitles)
{
    resize(designSize);
    FillBackground(this, kMemberCardViewClient);
    setFont(boxlook::YaHei(13));

    navStrip_ = new QWidget(this);
    navStrip_->setFixedHeight(kNavHeight);
    FillBackground(navStrip_, Qt::white);
    leftArrow_ = new TImageButton(ArrowPictures(QStringLiteral("LEFT")), navStrip_);
    leftArrow_->setGeometry(20, 7, 24, 24);
    rightArrow_ = new TImageButton(ArrowPictures(QStringLiteral("RIGHT")), navStrip_);
    rightArrow_->setGeometry(63, 7, 24, 24);
    leftArrow_->setToolTip(LoadResText(130));
    rightArrow_->setToolTip(LoadResText(131));
    connect(leftArrow_, &QAbstractButton::clicked, this, [this] { BackClick(); });
    connect(rightArrow_, &QAbstractButton::clicked, this, [this] { ForwardClick(); });
    navStrip_->hide();

    model_ = new TDeptCardModel(this);
    memberList_ = new QListView;
    memberList_->setAccessibleName(LoadResText(773));
    memberList_->setFrameShape(QFrame::NoFrame);
    memberList_->setModel(model_);
    delegate_ = new TDeptCardDelegate(*model_, memberList_);
    memberList_->setItemDelegate(delegate_);
    // The view measures one row and uses its size for the rest, so the delegate must give all rows
    // the same height.
    memberList_->setUniformItemSizes(true);
    memberList_->setSelectionMode(QAbstractItemView::SingleSelection);
    memberList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Without tracking, moves arrive only while a button is held and names would not light up
    // under the pointer.
    memberList_->setMouseTracking(true);
    memberList_->setFont(delegate_->Font());
    memberList_->setContextMenuPolicy(Qt::CustomContextMenu);
    new TViewportClicks(memberList_,
                        {[this](const QPoint& pos) { MemberListMouseMove(pos); }, [this] { MemberListMouseLeave(); },
                         [this](const QPoint& pos) { MemberListClick(pos); },
                         [this](const QPoint& pos) { MemberDoubleClick(pos); }});
    hot_ = new THotRow(memberList_);
    QPalette lp = memberList_->palette();
    lp.setColor(QPalette::Base, Qt::white);
    lp.setColor(QPalette::Text, kMemberCardViewText);
    memberList_->setPalette(lp);
    connect(memberList_, &QWidget::customContextMenuRequested, this, &TfmMemberCardView::ShowMenu);

    cardPane_ = new QWidget;
    FillBackground(cardPane_, kPane);
    auto* paneLayout = new QVBoxLayout(cardPane_);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    cardView_ = CreateCardDetailView(cardPane_);
    // No card view may be available; the pane then stays empty, and OpenRow tests the pointer
    // again.
    if (cardView_)
        paneLayout->addWidget(cardView_->Widget());
    splitter_ = new TPaneSplitter(memberList_, cardPane_, kMemberCardViewCardPaneWidth);

    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(1);
    column_->addWidget(navStrip_);
    column_->addWidget(splitter_, 1);

    memberMenu_ = new QMenu(this);
    SetArrows();
}

TfmMemberCardView::~TfmMemberCardView()
{
    // A subclass's members are already destroyed here, while the list and model live on until the
    // base destructor deletes the children. Dropping the rows keeps them from pointing at freed
    // nodes in between.
    model_->SetRows({});
}

void TfmMemberCardView::AddBottomStrip(QWidget* strip)
{
    // Added without stretch below the splitter, which takes all the spare height.
    column_->addWidget(strip);
}

// Raising generation_ makes a fetch still waiting drop its result. The list is left empty; filling
// it again is a separate step.
void TfmMemberCardView::StartOver(const QString& root)
{
    ++generation_;
    history_.Reset(root);
    SetArrows();
    model_->SetRows({});
}

void TfmMemberCardView::SetArrows()
{
    leftArrow_->setEnabled(history_.CanGoBack());
    rightArrow_->setEnabled(history_.CanGoForward());
}

void TfmMemberCardView::FillRows(std::vector<TDeptCardRow> rows)
{
    // The hot row is an index into the old rows, so it is cleared before they go.
    SetHot(-1, false);
    model_->SetRows(std::move(rows));
}

void TfmMemberCardView::FillDepartmentRows(const TDeptLevel* level)
{
    FillRows(level ? TDeptCardModel::DepartmentRows(*level, departmentTitles_) : std::vector<TDeptCardRow>{});
}

void TfmMemberCardView::ShowNode()
{
    const QString node = history_.Current();
    if (!node.contains(QLatin1Char(':'))) {
        ShowRoot();
        return;
    }
    navStrip_->show();
    std::optional<TDeptLevel>* level = DepartmentLevel(node);
    // A null `level` means the department was not found; an empty slot means its members are not
    // fetched yet. A fetched department without members has a filled slot and is not read again.
    if (level && !*level) {
        const int generation = generation_;
        const QPointer<TfmMemberCardView> self(this);
        auto fetched = FetchDepartmentLevel(*this, node.section(QLatin1Char(':'), 1));
        // `self` is tested first, since generation_ is gone with the frame. After a restart
        // `level` may point into freed nodes. A failed fetch leaves the slot empty, so the next
        // visit tries again.
        if (!self || generation != generation_)
            return;
        if (fetched)
            *level = MakeMemberLevel<TDeptMemberNode>(std::move(*fetched));
    }
    FillDepartmentRows(level && *level ? &**level : nullptr);
}

void TfmMemberCardView::EnterDepartment(int kind, const QString& id)
{
    history_.Enter(NodeId(kind, id));
    SetArrows();
    // Comes last because it may wait, and the frame can be gone when it returns; the arrows are
    // set before it for the same reason.
    ShowNode();
}

void TfmMemberCardView::BackClick()
{
    const bool moved = history_.Back();
    SetArrows();
    // At the end of the history nothing moved, so the rows are not built or fetched again.
    if (moved)
        ShowNode();
}

void TfmMemberCardView::ForwardClick()
{
    const bool moved = history_.Forward();
    SetArrows();
    if (moved)
        ShowNode();
}

void TfmMemberCardView::OpenRow(int index)
{
    const TDeptCardRow* row = model_->Row(index);
    if (!row)
        return;
    if (!row->IsPerson()) {
        // A department member row opens only with type 1; the other rows that are not persons
        // always open. Either way the card pane closes.
        const bool opens = row->kind != deptview::kDepartMemberRow || row->type == 1;
        // Copied out because EnterDepartment replaces the rows and `row` with them.
        const int kind = row->kind;
        const QString id = row->Id();
        splitter_->ShowPane(false);
        if (opens)
            EnterDepartment(kind, id);
        return;
    }
    // The row may be replaced during the fetch, so the id and node pointers are taken now. The
    // cache references below point into the node, not the row, and hold as long as the generation
    // does. With neither of the first two pointers set, departMember must be.
    const QString cardId = row->Id();
    TGroupMemberNode* groupMember = row->groupMember;
    TFixMemberNode* fixMember = row->fixMember;
    TDeptMemberNode* departMember = row->departMember;
    QString& cachedXml = groupMember ? groupMember->cardXml : fixMember ? fixMember->cardXml : departMember->cardXml;
    int& cachedType = groupMember ? groupMember->cardType : fixMember ? fixMember->cardType : departMember->cardType;
    if (cachedXml.isEmpty()) {
        const int generation = generation_;
        const QPointer<TfmMemberCardView> self(this);
        // Each origin has its own company id: the group's id, the fixed member's company, or
        // companyId_, which has to be set before a department's people are opened.
        const auto card = groupMember ? FetchCompanyCard(*this, cardId, kMemberCardClass, groupMember->member.groupid)
            : fixMember ? FetchCompanyCard(*this, cardId, kColleagueCardClass, fixMember->member.companyid)
                        : FetchCompanyCard(*this, cardId, kColleagueCardClass, companyId_);
        if (!self || generation != generation_)
            return;
        // Empty text doubles as "not fetched", so a failed read is tried again at the next click.
        cachedXml = card ? card->carddata : QString();
        cachedType = card ? card->cardtype : 0;
        // Text that is not empty proves `card` is set, so it can be read here.
        if (groupMember && !cachedXml.isEmpty())
            groupMember->hasex = card->hasex;
    }
    if (cardView_) {
        // Without a card the view is blanked, but a closed pane is not opened for it.
        if (cachedXml.isEmpty()) {
            cardView_->ShowCardXml(QString(), kCardZoom, CardSideLayout::Stacked);
        } else {
            splitter_->ShowPane(true);
            cardView_->ShowCardXml(ShowableCardXml(cachedXml, cachedType), kCardZoom, CardSideLayout::Stacked);
            cardView_->SetCardId(cardId);
        }
    }
    memberList_->setFocus();
}

int TfmMemberCardView::RowAt(const QPoint& pos) const
{
    return memberList_->indexAt(pos).row();
}

// A missing row gives an empty rectangle, which contains no point; a pointer below the last row
// (row -1) therefore never counts as over a name.
QRect TfmMemberCardView::NameRect(int row) const
{
    const TDeptCardRow* r = model_->Row(row);
    if (!r)
        return {};
    return delegate_->NameRect(memberList_->visualRect(model_->index(row)), r->caption);
}

void TfmMemberCardView::SetHot(int row, bool overName)
{
    // Only the name is a link: elsewhere in the row the highlight and the hand cursor go away.
    const bool spot = row >= 0 && overName;
    hot_->Set(model_->index(row), spot);
    delegate_->SetHot(row, spot);
    if (spot)
        memberList_->viewport()->setCursor(Qt::PointingHandCursor);
    else
        memberList_->viewport()->unsetCursor();
}

void TfmMemberCardView::MemberListMouseMove(const QPoint& pos)
{
    const int row = RowAt(pos);
    SetHot(row, NameRect(row).contains(pos));
}

void TfmMemberCardView::MemberListMouseLeave()
{
    SetHot(-1, false);
}

void TfmMemberCardView::MemberListClick(const QPoint& pos)
{
    const int row = RowAt(pos);
    if (row >= 0 && NameRect(row).contains(pos))
        OpenRow(row);
    else
        splitter_->ShowPane(false);
}

// Opens a person or department from the part of the row beside the name; the name itself is left
// to MemberListClick, so a double click there does not open the row from here too.
void TfmMemberCardView::MemberDoubleClick(const QPoint& pos)
{
    const int row = RowAt(pos);
    if (row < 0)
        splitter_->ShowPane(false);
    else if (!NameRect(row).contains(pos))
        OpenRow(row);
}

void TfmMemberCardView::ShowMenu(const QPoint& pos)
{
    if (PrepareMemberMenu())
        memberMenu_->popup(memberList_->viewport()->mapToGlobal(pos));
}
