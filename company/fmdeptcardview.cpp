#include "company/fmdeptcardview.h"

#include "company/companylook.h"
#include "company/companyops.h"
#include "company/deptcarddelegate.h"
#include "company/panesplitter.h"
#include "core/base/globals.h"
#include "core/text/infobox.h"
#include "core/text/restext.h"
#include "shell/areas/windowhooks.h"
#include "shell/boxes/boxlook.h"
#include "shell/tabs/pagebar.h"
#include "work/threads/groupmethodthread.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace {
constexpr int kRemoveText = 541;         // "移出"
constexpr int kExchangeText = 129;       // "交换名片"
constexpr int kDoneText = 146;           // "操作成功"
constexpr int kAdminStaysText = 509;     // "不能踢出管理员"
constexpr int kRemoveQuestion = 510;     // "您确定的要将[ %s ]踢出该群吗"
constexpr int kMemberCardClass = 9;
constexpr int kNavHeight = 35;
constexpr int kPageStripHeight = 41;
constexpr int kCardPaneWidth = 480;
const QColor kClient(213, 216, 224);
const QColor kPane(199, 201, 202);
const QColor kText(29, 27, 27);
const QString kRootNode = QString::number(deptview::kGroupNode);

tagImgBtnFilename ArrowPictures(const QString& side)
{
    const QString base = QStringLiteral("IDP_PNG_ICON_%1ARROW_").arg(side);
    return {base + QStringLiteral("ON"), base + QStringLiteral("DEF"), base + QStringLiteral("DOWN"),
            base + QStringLiteral("DISABLE")};
}

QString NodeId(int kind, const QString& id)
{
    return QString::number(kind) + QLatin1Char(':') + id;
}

// The department member with the department id `id` somewhere below `level`, or null.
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
}  // namespace

TfmDeptCardView::TfmDeptCardView(QWidget* owner) : TfmBaseP(owner)
{
    resize(784, 366);
    FillBackground(this, kClient);
    setFont(boxlook::YaHei(13));

    navStrip_ = new QWidget(this);
    navStrip_->setFixedHeight(kNavHeight);
    FillBackground(navStrip_, Qt::white);
    imageleftarrow_ = new QLabel(navStrip_);
    imageleftarrow_->setGeometry(20, 7, 24, 24);
    BindImageButton(imageleftarrow_, ArrowPictures(QStringLiteral("LEFT")));
    imagerightarrow_ = new QLabel(navStrip_);
    imagerightarrow_->setGeometry(63, 7, 24, 24);
    BindImageButton(imagerightarrow_, ArrowPictures(QStringLiteral("RIGHT")));
    for (QLabel* arrow : {imageleftarrow_, imagerightarrow_}) {
        arrow->setCursor(Qt::PointingHandCursor);
        arrow->installEventFilter(this);
    }
    navStrip_->hide();

    model_ = new TDeptCardModel(this);
    listView1_ = new QListView;
    listView1_->setFrameShape(QFrame::NoFrame);
    listView1_->setModel(model_);
    delegate_ = new TDeptCardDelegate(*model_, listView1_);
    listView1_->setItemDelegate(delegate_);
    listView1_->setUniformItemSizes(true);
    listView1_->setSelectionMode(QAbstractItemView::SingleSelection);
    listView1_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listView1_->setMouseTracking(true);
    listView1_->setFont(delegate_->Font());
    listView1_->setContextMenuPolicy(Qt::CustomContextMenu);
    listView1_->viewport()->installEventFilter(this);
    QPalette lp = listView1_->palette();
    lp.setColor(QPalette::Base, Qt::white);
    lp.setColor(QPalette::Text, kText);
    listView1_->setPalette(lp);
    connect(listView1_, &QWidget::customContextMenuRequested, this, &TfmDeptCardView::ShowMenu);

    cardPane_ = new QWidget;
    FillBackground(cardPane_, kPane);
    auto* paneLayout = new QVBoxLayout(cardPane_);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    cardView_ = CreateCardDetailView(cardPane_);
    if (cardView_)
        paneLayout->addWidget(cardView_->Widget());
    splitter_ = new TPaneSplitter(listView1_, cardPane_, kCardPaneWidth);

    auto* pageStrip = new QWidget(this);
    pageStrip->setFixedHeight(kPageStripHeight);
    FillBackground(pageStrip, Qt::white);
    auto* pageRow = new QHBoxLayout(pageStrip);
    pageRow->setContentsMargins(20, 0, 10, 0);
    fmpagebar1_ = new Tfmpagebar(pageStrip);
    fmpagebar1_->PageSize = deptview::kPageSize;
    fmpagebar1_->OnRequest = [this](TFrameRequest& r) { ReloadPage(r.code); };
    pageRow->addWidget(fmpagebar1_, 0, Qt::AlignVCenter);
    pageRow->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(navStrip_);
    layout->addWidget(splitter_, 1);
    layout->addWidget(pageStrip);

    popupMenu1_ = new QMenu(this);
    popmnu_groutmember_ = popupMenu1_->addAction(LoadResText(kRemoveText));
    popmnu_grexcard_ = popupMenu1_->addAction(LoadResText(kExchangeText));
    connect(popmnu_groutmember_, &QAction::triggered, this, &TfmDeptCardView::popmnu_groutmemberClick);
    connect(popmnu_grexcard_, &QAction::triggered, this, &TfmDeptCardView::popmnu_grexcardClick);
    popmnu_groutmember_->setVisible(false);
    popmnu_grexcard_->setVisible(false);

    history_.Reset(kRootNode);
    SetArrows();
}

TfmDeptCardView::~TfmDeptCardView()
{
    model_->SetRows({});
}

void TfmDeptCardView::ShowGroupMembers(const tagEnumGroupParam& group, const QString& companyId)
{
    navStrip_->show();
    companyId_ = companyId;
    groupId_ = group.groupid;
    groupLevel_ = group.memlevel;
    ReloadPage(1);
}

void TfmDeptCardView::SetArrows()
{
    SetImageButtonEnabled(imageleftarrow_, history_.CanGoBack());
    SetImageButtonEnabled(imagerightarrow_, history_.CanGoForward());
}

bool TfmDeptCardView::FetchGroupPage(int page)
{
    auto record = std::make_shared<tagGroupMemberParam>();
    record->groupId = groupId_;
    record->pageNo = page;
    record->pageSize = fmpagebar1_->PageSize;
    auto thread = std::make_shared<TGroupMethodThread>(TGroupMethodThread::kEnumMembers, record);
    const int generation = generation_;
    const QPointer<TfmDeptCardView> self(this);
    const bool ended = RunCompanyOp(*this, thread);
    if (!self || generation != generation_)
        return false;
    if (!ended || LastMethodResult != 0) {
        ReportFailure(this);
        return false;
    }
    TGroupPage fetched;
    fetched.page = page;
    fetched.total = record->total;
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
    ++generation_;
    history_.Reset(kRootNode);
    SetArrows();
    model_->SetRows({});
    cachedPage_.reset();
    const int generation = generation_;
    const QPointer<TfmDeptCardView> self(this);
    FetchGroupPage(page);
    if (self && generation == generation_)
        FillGroupRows();
}

void TfmDeptCardView::FillGroupRows()
{
    listView1_->viewport()->unsetCursor();
    delegate_->SetHot(-1, false);
    link_.Clear();
    if (!cachedPage_ || cachedPage_->total == 0 || cachedPage_->members.empty()) {
        model_->SetRows({});
        fmpagebar1_->SetPageCount(1);
        fmpagebar1_->SetCurrentPage(1);
        return;
    }
    model_->SetRows(TDeptCardModel::GroupRows(*cachedPage_));
    fmpagebar1_->SetPageCount(deptview::PageCount(cachedPage_->total));
    fmpagebar1_->SetCurrentPage(cachedPage_->page);
}

void TfmDeptCardView::FillDepartmentRows(const TDeptLevel* level)
{
    listView1_->viewport()->unsetCursor();
    delegate_->SetHot(-1, false);
    link_.Clear();
    model_->SetRows(level ? TDeptCardModel::DepartmentRows(*level) : std::vector<TDeptCardRow>{});
}

std::optional<TDeptLevel>* TfmDeptCardView::DepartmentLevel(const QString& node)
{
    if (!cachedPage_)
        return nullptr;
    const QString kind = node.section(QLatin1Char(':'), 0, 0);
    const QString id = node.section(QLatin1Char(':'), 1);
    for (auto& m : cachedPage_->members) {
        if (kind == QString::number(deptview::kGroupMemberRow)) {
            if (m->member.type != 0 && m->member.id == id)
                return &m->members;
        } else if (m->members) {
            if (TDeptMemberNode* found = FindDepartment(*m->members, id))
                return &found->members;
        }
    }
    return nullptr;
}

void TfmDeptCardView::ShowNode()
{
    const QString node = history_.Current();
    if (node == kRootNode) {
        if (!cachedPage_) {
            const int generation = generation_;
            const QPointer<TfmDeptCardView> self(this);
            FetchGroupPage(1);
            if (!self || generation != generation_)
                return;
        }
        FillGroupRows();
        return;
    }
    navStrip_->show();
    std::optional<TDeptLevel>* level = DepartmentLevel(node);
    if (level && !*level) {
        auto record = node.section(QLatin1Char(':'), 1);
        const int generation = generation_;
        const QPointer<TfmDeptCardView> self(this);
        auto fetched = FetchDepartmentLevel(*this, record);
        if (!self || generation != generation_)
            return;
        if (fetched)
            *level = MakeMemberLevel<TDeptMemberNode>(std::move(*fetched));
    }
    FillDepartmentRows(level && *level ? &**level : nullptr);
}

void TfmDeptCardView::EnterDepartment(int kind, const QString& id)
{
    history_.Enter(NodeId(kind, id));
    SetArrows();
    ShowNode();
}

void TfmDeptCardView::ImageleftarrowClick()
{
    if (!history_.Back()) {
        SetArrows();
        return;
    }
    SetArrows();
    ShowNode();
}

void TfmDeptCardView::ImagerightarrowClick()
{
    if (!history_.Forward()) {
        SetArrows();
        return;
    }
    SetArrows();
    ShowNode();
}

void TfmDeptCardView::OpenRow(int index)
{
    const TDeptCardRow* row = model_->Row(index);
    if (!row)
        return;
    if (!row->IsPerson()) {
        const bool opens = row->kind == deptview::kGroupMemberRow || row->type == 1;
        const int kind = row->kind;
        const QString id = row->Id();
        splitter_->ShowPane(false);
        if (opens)
            EnterDepartment(kind, id);
        return;
    }
    const QString cardId = row->Id();
    TGroupMemberNode* groupMember = row->groupMember;
    TDeptMemberNode* departMember = row->departMember;
    QString& cachedXml = groupMember ? groupMember->cardXml : departMember->cardXml;
    int& cachedType = groupMember ? groupMember->cardType : departMember->cardType;
    if (cachedXml.isEmpty()) {
        const int generation = generation_;
        const QPointer<TfmDeptCardView> self(this);
        const auto card = groupMember
                              ? FetchCompanyCard(*this, cardId, kMemberCardClass, groupMember->member.groupid)
                              : FetchCompanyCard(*this, cardId, kColleagueCardClass, companyId_);
        if (!self || generation != generation_)
            return;
        cachedXml = card ? card->carddata : QString();
        cachedType = card ? card->cardtype : 0;
        if (groupMember && !cachedXml.isEmpty())
            groupMember->hasex = card->hasex;
    }
    if (cardView_) {
        if (cachedXml.isEmpty()) {
            cardView_->ShowCardXml(QString(), kCardZoom, 0);
        } else {
            splitter_->ShowPane(true);
            cardView_->ShowCardXml(ShowableCardXml(cachedXml, cachedType), kCardZoom, 0);
            cardView_->SetCardId(cardId);
        }
    }
    listView1_->setFocus();
}

int TfmDeptCardView::RowAt(const QPoint& pos) const
{
    return listView1_->indexAt(pos).row();
}

QRect TfmDeptCardView::NameRect(int row) const
{
    const TDeptCardRow* r = model_->Row(row);
    if (!r)
        return {};
    return delegate_->NameRect(listView1_->visualRect(model_->index(row)), r->caption);
}

void TfmDeptCardView::ListView1MouseMove(const QPoint& pos)
{
    const int row = RowAt(pos);
    const int old = delegate_->HotRow();
    if (row != old) {
        link_.Clear();
        link_.Track(NameRect(row), pos);
        delegate_->SetHot(row, link_.Over());
        model_->Changed(old);
        model_->Changed(row);
    } else if (row >= 0 && link_.Track(NameRect(row), pos)) {
        delegate_->SetHot(row, link_.Over());
        model_->Changed(row);
    }
    if (link_.Over())
        listView1_->viewport()->setCursor(Qt::PointingHandCursor);
    else
        listView1_->viewport()->unsetCursor();
}

void TfmDeptCardView::ListView1MouseLeave()
{
    const int old = delegate_->HotRow();
    link_.Clear();
    delegate_->SetHot(-1, false);
    model_->Changed(old);
    listView1_->viewport()->unsetCursor();
}

void TfmDeptCardView::ListView1Click(const QPoint& pos)
{
    const int row = RowAt(pos);
    if (row >= 0 && NameRect(row).contains(pos))
        OpenRow(row);
    else
        splitter_->ShowPane(false);
}

void TfmDeptCardView::ListView1DblClick(const QPoint& pos)
{
    const int row = RowAt(pos);
    if (row < 0)
        splitter_->ShowPane(false);
    else if (!NameRect(row).contains(pos))
        OpenRow(row);
}

const TDeptCardRow* TfmDeptCardView::SelectedGroupMember() const
{
    const TDeptCardRow* row = model_->Row(listView1_->currentIndex().row());
    return row && row->kind == deptview::kGroupMemberRow && row->groupMember ? row : nullptr;
}

bool TfmDeptCardView::PopupMenu1Popup()
{
    popmnu_groutmember_->setVisible(false);
    popmnu_grexcard_->setVisible(false);
    const TDeptCardRow* row = SelectedGroupMember();
    if (!row)
        return false;
    const tagEnumGroupMemberParam& m = row->groupMember->member;
    popmnu_groutmember_->setVisible(groupLevel_ >= deptview::kAdministrator && m.memlevel < deptview::kAdministrator);
    popmnu_grexcard_->setVisible(m.type == 0 && row->groupMember->hasex == 0);
    return popmnu_groutmember_->isVisible() || popmnu_grexcard_->isVisible();
}

void TfmDeptCardView::ShowMenu(const QPoint& pos)
{
    if (PopupMenu1Popup())
        popupMenu1_->popup(listView1_->viewport()->mapToGlobal(pos));
}

void TfmDeptCardView::popmnu_groutmemberClick()
{
    const TDeptCardRow* row = SelectedGroupMember();
    if (!row)
        return;
    const tagEnumGroupMemberParam member = row->groupMember->member;
    if (member.memlevel >= deptview::kAdministrator) {
        ShowInfoBox(this, QString(), LoadResText(kAdminStaysText), 0);
        return;
    }
    const QString question = LoadResText(kRemoveQuestion).replace(QStringLiteral("%s"), QStringLiteral("%1")).arg(member.name101);
    const QPointer<TfmDeptCardView> self(this);
    if (ShowInfoBox(this, QString(), question, 1) != 1 || !self)
        return;
    auto record = std::make_shared<tagGroupParam>();
    record->firstId = member.groupid;
    record->secondId = member.id;
    auto thread = std::make_shared<TGroupMethodThread>(TGroupMethodThread::kRemoveMember, record);
    const bool ended = RunCompanyOp(*this, thread, kSubmittingTextId);
    if (!self)
        return;
    if (!ended || LastMethodResult != 0 || !record->resultCode) {
        ReportFailure(this);
        return;
    }
    ShowInfoBox(this, QString(), LoadResText(kDoneText), 0);
    if (self)
        ReloadPage(fmpagebar1_->CurrentPage());
}

void TfmDeptCardView::popmnu_grexcardClick()
{
    const TDeptCardRow* row = SelectedGroupMember();
    if (!row || row->type != 0)
        return;
    auto record = std::make_shared<tagGroupParam>();
    record->firstId = groupId_;
    record->secondId = row->groupMember->member.id;
    record->flag = 0;
    auto thread = std::make_shared<TGroupMethodThread>(TGroupMethodThread::kGroupInfo, record);
    const QPointer<TfmDeptCardView> self(this);
    const bool ended = RunCompanyOp(*this, thread);
    if (!self)
        return;
    if (!ended || LastMethodResult != 0) {
        ReportFailure(this);
        return;
    }
    if (record->resultCode)
        ShowInfoBox(this, QString(), LoadResText(kDoneText), 0);
}

bool TfmDeptCardView::eventFilter(QObject* obj, QEvent* e)
{
    if (listView1_ && obj == listView1_->viewport()) {
        switch (e->type()) {
        case QEvent::MouseMove:
            ListView1MouseMove(static_cast<QMouseEvent*>(e)->position().toPoint());
            break;
        case QEvent::Leave:
            ListView1MouseLeave();
            break;
        case QEvent::MouseButtonPress:
            afterDoubleClick_ = false;
            break;
        case QEvent::MouseButtonDblClick:
            if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
                afterDoubleClick_ = true;
                ListView1DblClick(static_cast<QMouseEvent*>(e)->position().toPoint());
            }
            break;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
                // The release that ends a double click is not a click of its own.
                if (afterDoubleClick_)
                    afterDoubleClick_ = false;
                else
                    ListView1Click(static_cast<QMouseEvent*>(e)->position().toPoint());
            }
            break;
        default:
            break;
        }
    } else if (obj == imageleftarrow_ && IsLeftRelease(e, imageleftarrow_)) {
        ImageleftarrowClick();
    } else if (obj == imagerightarrow_ && IsLeftRelease(e, imagerightarrow_)) {
        ImagerightarrowClick();
    }
    return TfmBaseP::eventFilter(obj, e);
}
