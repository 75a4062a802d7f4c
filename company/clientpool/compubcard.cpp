/*
 * Lists client cards a page at a time and shows the chosen card with its remarks in a pane beside
 * the list. Pages come either from the service through LoadPage or from a caller's folder through
 * ShowLocalPage, and both end in FillList, the one place that refills the model. The model holds
 * plain pointers to nodes owned by page_ or by the caller, so old nodes may be freed only after
 * the model has let go of them. A card's XML and remarks are loaded on first use and kept in its
 * node.
 */
#include "company/clientpool/compubcard.h"

#include "cards/collection/remark.h"
#include "cards/view/viewcarddetail.h"
#include "company/clientpool/clientcarddelegate.h"
#include "company/clientpool/clientnodemodel.h"
#include "company/clientpool/poolsplitter.h"
#include "company/companylook.h"
#include "company/companyops.h"
#include "core/base/globals.h"
#include "core/base/textutil.h"
#include "core/text/restext.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/hotrow.h"
#include "shell/controls/viewportclicks.h"
#include "shell/tabs/deftabbtn.h"
#include "shell/tabs/pagebar.h"
#include "work/operations/orgops.h"

#include <QHBoxLayout>
#include <QListView>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <utility>

namespace {
constexpr int kCardTabText = 378;
constexpr int kLogTabText = 806;
constexpr int kPhotographedText = 877;
constexpr int kUnrecognisedText = 878;
constexpr int kTabHeight = 36;
constexpr int kComPubCardBarHeight = 41;
constexpr int kListMinWidth = 300;
constexpr int kDetailMinWidth = 200;
constexpr QColor kComPubCardFrameColour{199, 201, 202};

// The pointers stay good only as long as the nodes in `nodes` live; moving the owning vector
// afterwards does not move the nodes themselves.
std::vector<TClientNode*> Pointers(const TClientNodes& nodes)
{
    std::vector<TClientNode*> out;
    out.reserve(nodes.size());
    for (const auto& n : nodes)
        out.push_back(n.get());
    return out;
}
}  // namespace

Tfmcompubcard::Tfmcompubcard(QWidget* owner) : TfmBaseP(owner)
{
    setObjectName(QStringLiteral("fmcompubcard"));
    boxlook::Paint(this, kComPubCardFrameColour);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);

    splitter_ = new TPoolSplitter(this);
    splitter_->setObjectName(QStringLiteral("Splitter"));
    model_ = new TClientNodeModel(this);
    delegate_ = new TClientCardDelegate(*model_, this);
    cardList_ = new QListView(splitter_);
    cardList_->setObjectName(QStringLiteral("CardList"));
    cardList_->setAccessibleName(LoadResText(672));
    cardList_->setModel(model_);
    cardList_->setItemDelegate(delegate_);
    cardList_->setFont(delegate_->NameFont());
    cardList_->setFrameShape(QFrame::NoFrame);
    cardList_->setSelectionMode(QAbstractItemView::NoSelection);
    cardList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cardList_->setUniformItemSizes(true);
    cardList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    cardList_->setMinimumWidth(kListMinWidth);
    cardList_->setMouseTracking(true);
    new TViewportClicks(cardList_,
                        {[this](const QPoint& pos) { CardListMouseMove(pos); }, [this] { CardListMouseLeave(); },
                         [this](const QPoint& pos) { CardListClick(pos); },
                         [this](const QPoint& pos) { CardListDoubleClick(pos); }});
    hot_ = new THotRow(cardList_);
    boxlook::Paint(cardList_->viewport(), Qt::white);
    splitter_->addWidget(cardList_);

    detailPane_ = new QWidget(splitter_);
    detailPane_->setObjectName(QStringLiteral("PanelDetail"));
    detailPane_->setMinimumWidth(kDetailMinWidth);
    boxlook::Paint(detailPane_, kComPubCardFrameColour);
    auto* detail = new QVBoxLayout(detailPane_);
    detail->setContentsMargins(0, 0, 0, 0);
    detail->setSpacing(1);
    auto* tabBar = new QWidget(detailPane_);
    tabBar->setFixedHeight(kTabHeight);
    boxlook::Paint(tabBar, Qt::white);
    auto* tabRow = new QHBoxLayout(tabBar);
    tabRow->setContentsMargins(10, 0, 0, 0);
    tabButtons_ = new TfmDefTabBtn(tabBar);
    tabRow->addWidget(tabButtons_, 1);
    detail->addWidget(tabBar);
    auto* pages = new QStackedWidget(detailPane_);
    cardDetail_ = new TfmViewCardDetail(pages);
    remark_ = new TfmRemark(pages);
    connect(remark_, &TfmRemark::RemarksRead, this,
            [this](const QString& cardId, const std::shared_ptr<QList<tagViewCardRemarknewParam>>& remarks) {
                // ShowCard does not ask the service again for a card whose XML is already in its
                // node, so remarks read later have to be stored there or they would be lost on the
                // next visit. Code 0 wipes an earlier read failure. The loop does not stop at the
                // first match, so several rows with the same id are all updated.
                for (int row = 0; row < model_->Count(); ++row)
                    if (TClientNode* node = model_->Node(row); node->Id() == cardId) {
                        node->remarks = remarks;
                        node->remarksCode = 0;
                    }
            });
    pages->addWidget(cardDetail_);
    pages->addWidget(remark_);
    detail->addWidget(pages, 1);
    tabButtons_->AddTab(LoadResText(kCardTabText), cardDetail_);
    tabButtons_->AddTab(LoadResText(kLogTabText), remark_);
    tabButtons_->SelectTab();
    splitter_->addWidget(detailPane_);
    splitter_->setStretchFactor(0, 1);
    splitter_->setStretchFactor(1, 0);
    detailPane_->hide();
    layout->addWidget(splitter_, 1);

    pageBar_ = AddPageBarStrip(this, layout, kComPubCardBarHeight);
    pageBar_->OnPageRequest = [this](int page) { PageChanged(page); };
}

Tfmcompubcard::~Tfmcompubcard()
{
    // page_ is destroyed right after this body, but the model is a child object and lives on until
    // the QWidget base cleans up. Clearing it here keeps it from holding pointers to freed nodes
    // in between.
    model_->Clear();
}

void Tfmcompubcard::LoadList(int kind)
{
    // The source is switched before the first request: LoadPage reads kind_, and later page
    // requests go by local_. The folder pointers are dropped because their owner may free those
    // nodes once the folder is no longer shown.
    kind_ = kind;
    local_ = false;
    folderCards_.clear();
    LoadPage(1);
}

void Tfmcompubcard::PageChanged(int page)
{
    if (local_)
        ShowLocalPage(page);
    else
        LoadPage(page);
}

void Tfmcompubcard::LoadPage(int page)
{
    auto record = std::make_shared<tagEnumClientCards>();
    record->request.companyid = CompanyId;
    record->request.flag = kind_;
    record->request.pageno = page;
    record->request.countperpage = kPageSize;
    auto thread = OrgOps::EnumClientCards(record);
    int total = 0;
    TClientNodes fresh;
    // If the operation fails, `fresh` stays empty and `total` 0, so FillList below empties the
    // list, hides the pane and sets the page bar to page 1 of 1.
    if (RunCompanyOp(*this, thread, kSubmittingTextId)) {
        fresh = TakeClientNodes(&record->result);
        total = record->total;
    }
    if (thread->ResultCode() != 0)
        ReportFailure(this, thread->ResultCode());
    // The rows point into the old page until refilled, so it goes only after.
    FillList(Pointers(fresh), page, total);
    page_ = std::move(fresh);
}

void Tfmcompubcard::ShowFolderCards(const std::vector<TClientNode*>& cards)
{
    local_ = true;
    folderCards_.clear();
    // Unclassified entries are left out before paging, not just in FillList, so that they count
    // neither towards the total nor towards a page. With 31 nodes, one of them unclassified, the
    // result is 30 cards on one page.
    for (TClientNode* n : cards)
        if (n->Type() != clientkind::kUnclassified)
            folderCards_.push_back(n);
    ShowLocalPage(1);
    // The rows point into the service's page until refilled, so it goes only after.
    page_.clear();
}

void Tfmcompubcard::ShowLocalPage(int page)
{
    const int total = int(folderCards_.size());
    // Pages count from 1. With 45 cards, page 2 runs from 30 to min(45, 60) = 45 and gets 15 rows;
    // a page number of 0 would give -30 and is raised to 0, the first card.
    const int first = std::max(0, (page - 1) * kPageSize);
    const int last = std::min(total, first + kPageSize);
    std::vector<TClientNode*> slice;
    for (int i = first; i < last; ++i)
        slice.push_back(folderCards_[size_t(i)]);
    FillList(slice, page, total);
}

void Tfmcompubcard::FillList(const std::vector<TClientNode*>& list, int page, int total)
{
    // The hot row is only a row number, so it is dropped before the rows change; otherwise the
    // highlight would pass to whichever card lands on that row.
    SetHot(-1, false);
    model_->Clear();
    // Counted even when the new list turns out empty, because the old rows are gone either way and
    // a ShowCard still waiting must notice.
    ++fills_;
    cardList_->viewport()->unsetCursor();
    if (list.empty() || total <= 0) {
        // No row is left to hold the card the pane showed.
        HideDetail();
        pageBar_->SetPageCount(1);
        pageBar_->SetCurrentPage(1);
        return;
    }
    // Part pages count as whole ones: 30 entries make 1 page, 31 make 2 and 61 make 3.
    pageBar_->SetPageCount(total < kPageSize ? 1 : CeilDiv(total, kPageSize));
    pageBar_->SetCurrentPage(page);
    std::vector<TClientNode*> rows;
    for (TClientNode* n : list) {
        if (n->Type() == clientkind::kUnclassified)
            continue;
        tagEnumclientcardParam& e = n->entry;
        if (e.company102.isEmpty() && e.clientname.isEmpty())
            e.company102 = LoadResText(kUnrecognisedText);
        if (e.clientname.isEmpty())
            e.clientname = LoadResText(kPhotographedText);
        rows.push_back(n);
    }
    model_->SetNodes(std::move(rows));
}

QString Tfmcompubcard::LoadCardData(const QString& cardId, const QString& companyId, int type, int flag,
                                    std::shared_ptr<QList<tagViewCardRemarknewParam>>& remarks, int& remarksCode,
                                    int& cardType)
{
    auto record = std::make_shared<tagDownClientCard>();
    record->request.cardid = cardId;
    record->request.companyid = companyId;
    record->request.type = type;
    record->request.flag = flag;
    auto thread = OrgOps::DownClientCard(record);
    // The outputs are reset before the request, so values from an earlier card cannot pass for
    // this one's if it fails.
    remarks.reset();
    remarksCode = 0;
    cardType = 0;
    if (!RunCompanyOp(*this, thread, kLoadingTextId)) {
        // With no remarks and a code of 0 the failure would look like a card without a log; this
        // code lets the remark view tell them apart.
        remarksCode = kResultRequestFailed;
        return {};
    }
    cardType = record->cardType;
    remarksCode = record->remarksCode;
    // A missing list leaves `remarks` null, while a list without entries gives an empty one. The
    // entries are moved out, so the record's list must not be read after this.
    if (FacadeList<tagViewCardRemarknewParam>* list = &record->result; *list) {
        remarks = std::make_shared<QList<tagViewCardRemarknewParam>>();
        for (auto& r : **list)
            remarks->append(std::move(*r));
    }
    return record->cardXml;
}

void Tfmcompubcard::ShowCard(int row)
{
    TClientNode* node = model_->Node(row);
    if (!node)
        return;
    // A failed load leaves the XML empty, so the next click on the card asks the service again.
    if (node->cardXml.isEmpty()) {
        // The node pointer alone would not prove that the row is still the same, since a new page
        // may reuse the address of a freed node. The count is therefore compared first, and the
        // node is written to only if both agree.
        const unsigned fill = fills_;
        std::shared_ptr<QList<tagViewCardRemarknewParam>> remarks;
        int remarksCode = 0;
        int cardType = 0;
        const QString xml = LoadCardData(node->Id(), CompanyId, 0, 1, remarks, remarksCode, cardType);
        // The rows may have been refilled while the wait box was up.
        if (fill != fills_ || model_->Node(row) != node)
            return;
        node->cardXml = ShowableCardXml(xml, cardType);
        node->cardType = cardType;
        node->remarks = std::move(remarks);
        node->remarksCode = remarksCode;
    }
    if (!node->cardXml.isEmpty()) {
        cardDetail_->ShowCardXml(node->cardXml, kCardZoom, CardSideLayout::Stacked);
        cardDetail_->SetCardId(node->Id());
        // Sized only the first time the pane opens, so that a width the user has dragged is kept.
        // A 1200 pixel splitter with a 6 pixel handle gives the list 1200 - 500 - 6 = 694; at 700
        // the list would get 194 and is held at its minimum of 300.
        if (!detailSized_) {
            detailSized_ = true;
            const int width = splitter_->width();
            splitter_->setSizes(
                {std::max(kListMinWidth, width - kDetailWidth - splitter_->handleWidth()), kDetailWidth});
        }
        detailPane_->show();
    }
    remark_->ShowRemarks(node->remarks, node->Id(), CompanyId, DepartmentId, node->remarksCode);
}

void Tfmcompubcard::HideDetail()
{
    detailPane_->hide();
}

int Tfmcompubcard::RowAt(const QPoint& pos) const
{
    const QModelIndex index = cardList_->indexAt(pos);
    return index.isValid() ? index.row() : -1;
}

QRect Tfmcompubcard::NameRectOf(int row) const
{
    const TClientNode* node = model_->Node(row);
    if (!node)
        return {};
    return delegate_->NameRect(cardList_->visualRect(model_->index(row)), node->Name());
}

void Tfmcompubcard::CardListClick(const QPoint& pos)
{
    const int row = RowAt(pos);
    if (row < 0) {
        HideDetail();
        CheckOnlyItem(cardList_, {});
        return;
    }
    // The row is marked before ShowCard, which may wait for the service; by the time it returns
    // the list may be refilled and the number may mean another card.
    CheckOnlyItem(cardList_, model_->index(row));
    // Only the name opens a card on a single click; a click elsewhere on the row closes the pane.
    if (!NameRectOf(row).contains(pos)) {
        HideDetail();
        return;
    }
    ShowCard(row);
}

void Tfmcompubcard::CardListDoubleClick(const QPoint& pos)
{
    const int row = RowAt(pos);
    // On the name, the first click of the pair has already opened the card through CardListClick.
    // Beside the name that click closed the pane, and the double click opens it with this row's
    // card.
    if (row < 0 || NameRectOf(row).contains(pos))
        return;
    ShowCard(row);
}

void Tfmcompubcard::SetHot(int row, bool onName)
{
    // The delegate is told the row even when the mouse is beside the name; the hand cursor needs
    // both a row and the name under it.
    const bool spot = row >= 0 && onName;
    hot_->Set(model_->index(row), spot);
    delegate_->SetHot(row, spot);
    cardList_->viewport()->setCursor(spot ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void Tfmcompubcard::CardListMouseMove(const QPoint& pos)
{
    const int row = RowAt(pos);
    SetHot(row, row >= 0 && NameRectOf(row).contains(pos));
}

void Tfmcompubcard::CardListMouseLeave()
{
    SetHot(-1, false);
}
