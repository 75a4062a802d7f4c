/*
 * Shows one page of a company's documents with a details pane beside it, and reloads after actions
 * that change them. LoadPage asks the service, then refills the model and the page bar together;
 * selecting a row fetches its approval steps once and opens the pane. Actions taken in the pane
 * come back as queued requests that either remove the row or reload the list. Requests to the
 * service wait in a nested event loop, in which this panel may be destroyed or its rows replaced.
 * So after a wait the code checks a QPointer before touching members and finds rows again by
 * document id.
 */
#include "company/documents/fmcomdocviewpanel.h"

#include "chat/sysmsg/documentstatus.h"
#include "company/companylook.h"
#include "company/companyops.h"
#include "company/documents/comdocadddoc.h"
#include "company/documents/comdocdetails.h"
#include "company/documents/comdocrowdelegate.h"
#include "company/documents/comdocrows.h"
#include "company/documents/comdocsubmit.h"
#include "core/base/globals.h"
#include "core/base/log.h"
#include "core/base/textutil.h"
#include "core/base/timeutil.h"
#include "core/picture/picture.h"
#include "core/text/infobox.h"
#include "core/text/relogin.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "shell/base/imagebutton.h"
#include "shell/base/keypress.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/liststate.h"
#include "shell/controls/viewportclicks.h"
#include "shell/tabs/pagebar.h"
#include "work/operations/comdocops.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMetaObject>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr int kListFailedText = 5479;
constexpr int kDocumentListName = 891;
constexpr int kShowDetailsText = 432;
constexpr int kHideDetailsText = 5407;

}  // namespace

// The delegate holds a reference to the model and asks the callback at paint time which row is
// hot, so it keeps no hover state of its own.
TfmComdocViewPanel::TfmComdocViewPanel(QWidget* owner)
    : TfmBaseP(owner), model_(new TComdocListModel(this)),
      delegate_(new TComdocRowDelegate(
          *model_, [this](const QModelIndex& index) { return index.isValid() && HotItem() == index; }, this))
{
    setObjectName(QStringLiteral("fmComdocViewPanel"));
    boxlook::Paint(this, kSeamColour);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1);

    auto* top = new QWidget(this);
    auto* row = new QHBoxLayout(top);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    documentList_ = new QListView(top);
    documentList_->setObjectName(QStringLiteral("DocumentList"));
    documentList_->setAccessibleName(LoadResText(kDocumentListName));
    documentList_->setModel(model_);
    documentList_->setItemDelegate(delegate_);
    documentList_->setFont(delegate_->Font());
    documentList_->setFrameShape(QFrame::NoFrame);
    documentList_->setSelectionMode(QAbstractItemView::SingleSelection);
    documentList_->setSelectionBehavior(QAbstractItemView::SelectRows);
    documentList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Fits the delegate's constant row height and spares the view from measuring every row.
    documentList_->setUniformItemSizes(true);
    documentList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    boxlook::Paint(documentList_->viewport(), Qt::white);
    TrackListViewHover(documentList_);
    // A click on the list's empty space closes the details, which a list view does not report.
    new TViewportClicks(documentList_, {{}, {}, [this](const QPoint& pos) { ListClick(pos); }});
    // Enter opens the current document, as in the program's other lists.
    documentList_->installEventFilter(this);
    // After the click that selected the row has been handled: the approval record is fetched
    // behind a modal wait box.
    connect(documentList_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TfmComdocViewPanel::SelectionChanged, Qt::QueuedConnection);
    row->addWidget(documentList_, 1);
    listState_ = new TListState(documentList_);
    // Retrying asks for the page that failed, which need not be the first.
    connect(listState_, &TListState::RetryClicked, this, [this] { LoadPage(failedPage_); });

    detailPane_ = new QWidget(top);
    detailPane_->setObjectName(QStringLiteral("PanelDetail"));
    detailPane_->setFixedWidth(kPaneWidth);
    boxlook::Paint(detailPane_, kPaneColour);
    auto* pane = new QHBoxLayout(detailPane_);
    pane->setContentsMargins(0, 0, 0, 0);
    pane->setSpacing(0);
    auto* strip = new QWidget(detailPane_);
    strip->setFixedWidth(kStripWidth);
    boxlook::Paint(strip, kDetailsColour);
    detailsArrow_ = new TImageButton(strip);
    detailsArrow_->setObjectName(QStringLiteral("DetailsArrow"));
    detailsArrow_->move(kArrowAt);
    connect(detailsArrow_, &QAbstractButton::clicked, this, [this] { ToggleDetails(); });
    ShowArrow();
    pane->addWidget(strip);
    details_ = new TfmComdocDetails(detailPane_);
    details_->setObjectName(QStringLiteral("Details"));
    boxlook::Paint(details_, kDetailsColour);
    // Queued: a reload waits behind a box, and the company page may drop this panel in that
    // wait; the action that reported, its button and this very callback must then no longer be
    // running.
    details_->OnDocumentRequest = [this](DocumentAction action, const std::shared_ptr<tagEnumcompanydocResults>& doc,
                                         const QString&) {
        // Only the id is carried into the queued call; the row is looked up when the call runs, as
        // the list may have changed by then.
        if (doc)
            QMetaObject::invokeMethod(
                this, [this, action, docid = doc->docid] { OnDetailsRequest(action, docid); }, Qt::QueuedConnection);
    };
    pane->addWidget(details_, 1);
    // Stays hidden until SelectDocument has a document to show.
    detailPane_->hide();
    row->addWidget(detailPane_);
    column->addWidget(top, 1);

    pagebar_ = AddPageBarStrip(this, column, kBarHeight);
    // LoadPage reads the size back from the bar for its request, so the bar and the service count
    // pages alike.
    pagebar_->PageSize = kPageSize;
    pagebar_->OnPageRequest = [this](int page) { LoadPage(page); };
}

TfmComdocViewPanel::~TfmComdocViewPanel() = default;

void TfmComdocViewPanel::SetCompanyName(const QString& name)
{
    // Records already loaded carry the company's name themselves, so they are updated along with
    // the member that later loads use.
    companyName_ = name;
    for (int i = 0; i < model_->Count(); ++i)
        model_->Row(i)->doc->companyname = name;
}

int TfmComdocViewPanel::RequestFlag(DocumentListKind list)
{
    // The service is asked with 2 for documents to approve and with 1 for those the user started.
    return list == DocumentListKind::Approval ? 2 : 1;
}

int TfmComdocViewPanel::PageCountOf(int total)
{
    // An empty list still has one page. If the page size were 20, totals of 0 and 20 would give 1
    // page and 41 would give 3.
    return total < kPageSize ? 1 : CeilDiv(total, kPageSize);
}

void TfmComdocViewPanel::ReloadFirstPage()
{
    LoadPage(1);
}

void TfmComdocViewPanel::LoadPage(int page)
{
    // The pane closes before the request, since the row it belongs to is about to be replaced.
    HideDetails();
    auto record = std::make_shared<tagEnumDocs>();
    record->request.companyid = companyId_;
    record->request.flag = RequestFlag(list_);
    record->request.pageno = page;
    record->request.countperpage = pagebar_->PageSize;
    auto thread = ComdocOps::EnumDocs(record);
    // The company page may drop this frame while the box waits.
    const QPointer<TfmComdocViewPanel> self(this);
    const bool ended = RunCompanyOp(*this, thread, kLoadingTextId);
    // The thread is held here by a shared pointer, so its code can be read even if the panel went
    // during the wait. The check on `self` comes after the relogin call, just before members are
    // used again.
    const int outcome = thread->ResultCode();
    ReloginIfSessionExpired(outcome);
    if (!self)
        return;
    // Null means that no list came; an empty vector is a valid answer with no documents.
    std::vector<std::unique_ptr<tagEnumcompanydocResults>>* found =
        ended && record->result ? &*record->result : nullptr;
    const int total = ended ? record->total : 0;
    // Painting is held back so the cleared list does not flash before it is refilled. Both ways
    // out below must turn updates on again, or the panel stays frozen.
    setUpdatesEnabled(false);
    model_->Clear();
    // A list that did not come is told from an empty one: the user can ask again.
    if (!found) {
        WriteLog(QStringLiteral("document list of %1, page %2 not loaded: %3").arg(companyId_).arg(page).arg(outcome));
        // Kept for the retry click, which comes after this call has returned.
        failedPage_ = page;
        listState_->ShowFailed(outcome, LoadResText(kListFailedText));
    } else {
        listState_->ShowRows();
    }
    // With nothing to show the bar falls back to page 1 of 1, whatever page was asked for.
    if (!found || found->empty() || total <= 0) {
        pagebar_->SetPageCount(1);
        pagebar_->SetCurrentPage(1);
        setUpdatesEnabled(true);
        return;
    }
    pagebar_->SetPageCount(PageCountOf(total));
    pagebar_->SetCurrentPage(page);
    const DocumentStatusPlace place = DocumentListPlace(list_);
    std::vector<TComdocRow> rows;
    rows.reserve(found->size());
    for (std::unique_ptr<tagEnumcompanydocResults>& doc : *found) {
        // Null entries are dropped, so the page may show fewer rows than the answer had entries.
        if (!doc)
            continue;
        TComdocRow r;
        // The panel's own company is written into each record, so the details can use the record
        // without the panel.
        doc->companyid = companyId_;
        doc->companyname = companyName_;
        r.dateText = LongTimeText(doc->uploaddate);
        r.statusText = DocumentStatusText(doc->status, place);
        r.statusColour = DocumentStatusColour(doc->status, place);
        // Moved last, because `doc` is null afterwards and the texts above are read from it. The
        // unique pointer becomes a shared one here, so the details can hold the record beyond the
        // row.
        r.doc = std::move(doc);
        rows.push_back(std::move(r));
    }
    model_->SetRows(std::move(rows));
    setUpdatesEnabled(true);
}

// Fills `doc` with its approval steps and tells whether an answer came. The panel may be gone when
// the wait ends, so nothing of it is used after that; `doc` must be kept alive by the caller.
bool TfmComdocViewPanel::FetchFlows(tagEnumcompanydocResults& doc)
{
    auto record = std::make_shared<tagEnumDocFlow>();
    record->request.companyid = companyId_;
    record->request.docid = doc.docid;
    auto thread = ComdocOps::EnumDocFlow(record);
    const bool ended = RunCompanyOp(*this, thread, kLoadingTextId);
    ReloginIfSessionExpired(thread->ResultCode());
    auto* found = ended && record->result ? &*record->result : nullptr;
    if (!found)
        return false;
    // Cleared only once an answer is there, so a failed fetch leaves the earlier steps in place.
    // An empty answer counts as success.
    doc.flows.clear();
    for (const auto& step : *found)
        if (step)
            doc.flows.append(*step);
    return true;
}

void TfmComdocViewPanel::SelectDocument(int row)
{
    const TComdocRow* chosen = model_->Row(row);
    if (!chosen)
        return;
    // The record stays alive through the wait even if the rows are replaced meanwhile.
    const std::shared_ptr<tagEnumcompanydocResults> doc = chosen->doc;
    // A document not yet submitted opens without asking for approval steps, and so does one whose
    // steps were already fetched.
    if (doc->status != kComdocNotSubmitted && !chosen->flowsLoaded) {
        QPointer<TfmComdocViewPanel> alive(this);
        const bool fetched = FetchFlows(*doc);
        if (!alive)
            return;
        // `chosen` may dangle after the wait, so the row is searched for again. Comparing the
        // record as well as the id catches a reload meanwhile: the same document then has a new
        // record, and the old one is not opened.
        const int now = model_->RowOfDoc(doc->docid);
        TComdocRow* again = model_->Row(now);
        if (!again || again->doc != doc)
            return;
        // A failed fetch leaves this false, so the next opening asks again. The details are shown
        // either way.
        again->flowsLoaded = fetched;
    }
    // A pane the user had folded to its strip is unfolded when a document is opened.
    if (!expanded_)
        ToggleDetails();
    detailPane_->show();
    ShowDetails(doc);
}

void TfmComdocViewPanel::SelectionChanged()
{
    // The signal is queued, so the selection is read as it stands now. A cleared one opens
    // nothing; closing the pane is left to whoever cleared it.
    const QModelIndexList chosen = documentList_->selectionModel()->selectedRows();
    if (!chosen.isEmpty())
        SelectDocument(chosen.first().row());
}

void TfmComdocViewPanel::ListClick(const QPoint& pos)
{
    // Clicks on a row are left to the selection, which opens the document.
    if (documentList_->indexAt(pos).isValid())
        return;
    documentList_->clearSelection();
    HideDetails();
}

bool TfmComdocViewPanel::eventFilter(QObject* obj, QEvent* e)
{
    if (obj == documentList_ && e->type() == QEvent::KeyPress && IsEnterKey(static_cast<QKeyEvent*>(e))) {
        OpenCurrentDocument();
        // Swallows the key, so the list view does not also act on it.
        return true;
    }
    return TfmBaseP::eventFilter(obj, e);
}

void TfmComdocViewPanel::OpenCurrentDocument()
{
    const QModelIndex current = documentList_->currentIndex();
    if (!current.isValid())
        return;
    // Selecting opens it, once the key has been handled; a selected one opens again.
    if (documentList_->selectionModel()->isSelected(current))
        SelectDocument(current.row());
    else
        documentList_->selectionModel()->select(current, QItemSelectionModel::ClearAndSelect);
}

void TfmComdocViewPanel::FocusRowOf(const QString& docid, int formerRow)
{
    // Also protects the clamp below, whose upper bound would be -1 for an empty list.
    if (model_->Count() == 0)
        return;
    int row = model_->RowOfDoc(docid);
    // A document that is gone hands the focus to its old place: former row 4 in a list of 3 gives
    // row 2, and an unknown former row of -1 gives row 0.
    if (row < 0)
        row = std::clamp(formerRow, 0, model_->Count() - 1);
    // Current, not selected: the details stay closed until the user opens the row.
    documentList_->selectionModel()->setCurrentIndex(model_->index(row), QItemSelectionModel::NoUpdate);
    documentList_->setFocus(Qt::OtherFocusReason);
}

void TfmComdocViewPanel::OnDetailsRequest(DocumentAction action, const QString& docid)
{
    // The action was taken in the details, which close now: the keyboard goes back to the
    // document's row, not to whatever control follows the pane. The window's own focus is
    // asked: after the boxes of the action the window may not be active again yet.
    const bool focusHere = isAncestorOf(window()->focusWidget());
    // Taken before the action, as the removal or reload that follows loses the old position.
    const int formerRow = model_->RowOfDoc(docid);
    const QPointer<TfmComdocViewPanel> self(this);
    TakeDetailsRequest(action, docid);
    if (self && focusHere)
        FocusRowOf(docid, formerRow);
}

void TfmComdocViewPanel::TakeDetailsRequest(DocumentAction action, const QString& docid)
{
    switch (action) {
    case DocumentAction::Deleted: {
        const QModelIndexList selected = documentList_->selectionModel()->selectedRows();
        const TComdocRow* current = selected.isEmpty() ? nullptr : model_->Row(selected.first().row());
        // The selected row is preferred when it holds the document; otherwise the first row with
        // that id is taken. If neither exists the row is -1, which RemoveRow ignores.
        const int row = current && current->doc->docid == docid ? selected.first().row() : model_->RowOfDoc(docid);
        model_->RemoveRow(row);
        HideDetails();
        // The bar stays as it was, unless the page went empty while earlier pages hold documents.
        if (model_->Count() == 0 && pagebar_->CurrentPage() > 1)
            LoadPage(pagebar_->CurrentPage() - 1);
        break;
    }
    // These reload from the service instead of patching the row, and return to the first page
    // whatever page was shown.
    case DocumentAction::Submitted:
    case DocumentAction::Rejected:
    case DocumentAction::Passed:
    case DocumentAction::ModifiedAndSubmitted:
    case DocumentAction::ModifiedOnly: LoadPage(1); break;
    case DocumentAction::OutcomeUnknown: {
        // The user's retry could do the change twice: the list shows first what the service holds.
        const QPointer<TfmComdocViewPanel> self(this);
        // The reload waits behind its own box, hence the check before the message takes this panel
        // as its owner.
        LoadPage(1);
        if (self)
            ShowInfoBox(this, QString(), UnknownOutcomeText(true), 0);
        break;
    }
    }
}

TComdocAddResult TfmComdocViewPanel::AddDocument()
{
    const QPointer<TfmComdocViewPanel> self(this);
    const TComdocEditResult edited = EditCompanyDocument(this, DocumentEdit::New, companyName_, companyId_, nullptr);
    TComdocAddResult out;
    // Passed on even if the panel went while the editor was open; only the local result is touched
    // before the check.
    out.unknownOutcome = edited.unknownOutcome;
    if (!self || !edited.saved)
        return out;
    // Stays true when the submission is then cancelled, so the caller knows that a new document
    // exists and reloads.
    out.saved = true;
    bool submitUnknown = false;
    out.submitted = SubmitDocument(edited.DocId, edited.ApproverId, &submitUnknown);
    // An unknown submission replaces whatever the editor reported. Only locals are used from here
    // on, as the panel may have gone during the submission.
    if (submitUnknown)
        out.unknownOutcome = kResultOutcomeUnknown;
    return out;
}

bool TfmComdocViewPanel::SubmitDocument(const QString& docid, const QString& approverId, bool* outcomeUnknown)
{
    // The leading `::` is needed: inside the class the member's name hides the free function, and
    // the call would not compile.
    return ::SubmitDocument(*this, companyId_, companyName_, docid, approverId, outcomeUnknown);
}

void TfmComdocViewPanel::HideDetails()
{
    // Only the pane is hidden. The folded state and the last shown record stay as they were.
    detailPane_->hide();
}

void TfmComdocViewPanel::ShowDetails(const std::shared_ptr<tagEnumcompanydocResults>& doc)
{
    // Shares ownership, so the record outlives the row when the list is reloaded.
    shown_ = doc;
    details_->ShowDoc(doc);
}

void TfmComdocViewPanel::ToggleDetails()
{
    expanded_ = !expanded_;
    // Folded, the pane shrinks to the strip that carries the arrow, so it can be unfolded again.
    detailPane_->setFixedWidth(expanded_ ? kPaneWidth : kStripWidth);
    details_->setVisible(expanded_);
    ShowArrow();
}

void TfmComdocViewPanel::ShowArrow()
{
    // The picture name follows the folded state and the ON variant is derived from it, so both
    // pictures and the tooltip must change together with `expanded_`.
    const QString arrow =
        expanded_ ? QStringLiteral("IDP_PNG_ICON_COMDOC_CLICKLEFT") : QStringLiteral("IDP_PNG_ICON_COMDOC_CLICKRIGHT");
    const QString on = arrow + QStringLiteral("ON");
    detailsArrow_->SetPictures({on, arrow, on, {}, 0});
    detailsArrow_->setToolTip(LoadResText(expanded_ ? kHideDetailsText : kShowDetailsText));
    detailsArrow_->resize(detailsArrow_->sizeHint());
}
