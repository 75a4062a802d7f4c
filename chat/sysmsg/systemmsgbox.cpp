/*
 * Lists system notices and messages as panels beside a detail pane. AddItems queues a batch, drops
 * what shownKeys_ already holds and hands the rest to Insert, which keeps entries_ sorted; the row
 * window then calls MakePanel for the rows it wants. Opening a panel goes through OpenItem to a
 * text, a request frame or a document fetched behind a wait box. Removal ends in DropEntry, which
 * keeps entries_, shownKeys_ and the rows in step. entries_ has to change before rows_ is told,
 * since MakePanel reads it by index, and code that waits holds an entry's id, not its index.
 */
#include "chat/sysmsg/systemmsgbox.h"

#include "chat/sysmsg/sysmsgitempanel.h"
#include "chat/sysmsg/sysmsgtables.h"
#include "core/base/globals.h"
#include "core/base/log.h"
#include "core/net/sessionstanding.h"
#include "core/store/messagestore.h"
#include "core/store/systemmsgstore.h"
#include "core/text/infobox.h"
#include "core/text/relogin.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "shell/areas/mainrequest.h"
#include "shell/controls/linklabel.h"
#include "shell/controls/rowwindow.h"
#include "shell/links/safelink.h"
#include "shell/richtext/richediturl.h"
#include "shell/richtext/richtext.h"
#include "shell/richtext/shownbody.h"
#include "shell/waitbox/waitcall.h"
#include "work/facades/group.h"
#include "work/operations/comdocops.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace {

constexpr int kPaneWidth = 480;
// The code that makes ReloadRequests remember the mode in expiredRequests_, so that an accepted
// login can read the requests again.
constexpr int kRequestsSessionExpired = -903;

// The palette colour shows because autoFillBackground is on; a plain child widget otherwise lets
// its parent's background through.
void Fill(QWidget* w, const QColor& colour)
{
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
}

// A store that cannot be written leaves the row for later; the item goes from the box anyway.
template <class Step>
void InStore(const QString& what, Step step)
{
    // Callers go on to DropEntry after this, so a store error must not get out: it would leave the
    // item listed. Exceptions not derived from std::exception still pass.
    try {
        step();
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("system messages: %1 not deleted: %2").arg(what, QString::fromUtf8(e.what())));
    }
}

// Any other item than a notice or a message of the system conversation is never the same as
// one listed.
std::optional<TSysMsgShownKey> ShownKey(const tagSystemMsgParam& item)
{
    // A notice is keyed by type and userid, with chatid left empty: two type 5 notices with
    // different userids are both listed, a second one with the same userid is dropped.
    if (item.fromchat == 0)
        return TSysMsgShownKey{false, item.msgtype, QString(), item.userid};
    // A message is keyed by chatid and userid; its msgtype is left at 0 and plays no part in the
    // comparison.
    if (item.fromchat == 1)
        return TSysMsgShownKey{true, 0, item.chatid, item.userid};
    // Without a key AddItems lists the item each time it is handed over, and DropEntry has no key
    // to remove for it.
    return std::nullopt;
}

// The list's order: newest first; of one time, the entry listed earlier (the lower id) first.
bool Above(const TSysMsgEntry& a, const TSysMsgEntry& b)
{
    // Ids are unique, so no two entries tie and an unstable sort is enough. Times 20, 10, 10 with
    // ids 3, 1, 2 stand in the order 3, 1, 2.
    return a.item.time != b.item.time ? a.item.time > b.item.time : a.id < b.id;
}

WaitBoxRun LoadingRun()
{
    WaitBoxRun run;
    run.text = LoadResText(109);
    return run;
}

}  // namespace

TfmSystemMsgBox::TfmSystemMsgBox(QWidget* owner) : TfmBaseP(owner)
{
    // Reads the refused requests again after a login, but only while the request frame is on view.
    // The mode is passed by value, so ReloadRequests can reset expiredRequests_ while it runs.
    connect(&TSessionStanding::Instance(), &TSessionStanding::LoginAccepted, this, [this] {
        if (expiredRequests_ && requestPane_ && requestPane_->Widget()->isVisible())
            ReloadRequests(*expiredRequests_);
    });
    resize(923, 545);
    Fill(this, QColor(236, 241, 245));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* titleBar = new QFrame(this);
    titleBar->setFixedHeight(41);
    Fill(titleBar, QColor(184, 191, 197));
    titleLabel_ = new QLabel(titleBar);
    QFont titleFont(QStringLiteral("微软雅黑"));
    titleFont.setPixelSize(13);
    titleLabel_->setFont(titleFont);
    QPalette blue = titleLabel_->palette();
    // A deep blue: the bar's grey is too dark for a lighter one to read at 4.5:1.
    blue.setColor(QPalette::WindowText, QColor(0, 61, 120));
    titleLabel_->setPalette(blue);
    titleLabel_->setAlignment(Qt::AlignCenter);
    auto* bar = new QHBoxLayout(titleBar);
    bar->addWidget(titleLabel_);
    outer->addWidget(titleBar);

    auto* content = new QFrame(this);
    Fill(content, QColor(200, 202, 203));
    auto* body = new QHBoxLayout(content);
    body->setContentsMargins(10, 10, 10, 10);
    body->setSpacing(0);
    outer->addWidget(content, 1);

    itemScroll_ = new QScrollArea(content);
    itemScroll_->setFrameShape(QFrame::NoFrame);
    // A frame: the rows in it take the focus, and Tab scrolls to each.
    itemScroll_->setFocusPolicy(Qt::NoFocus);
    itemScroll_->setWidgetResizable(true);
    itemScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    items_ = new QWidget;
    Fill(items_, Qt::white);
    itemScroll_->setWidget(items_);
    Fill(itemScroll_->viewport(), Qt::white);
    // The box fills the view below the last panel too, so a click there lands on it; the panels
    // take its width, which no signal reports.
    items_->installEventFilter(this);
    body->addWidget(itemScroll_, 1);
    // The row window asks for a panel by row number, which is also the index into entries_; the
    // two must agree whenever it may call back.
    rows_ = new TRowWindow(itemScroll_, items_, {1, TSysMsgItemPanel::kHeight, 0},
                           [this](int index) { return MakePanel(index); });
    rows_->SetPageEitherSide(true);
    rows_->SetStops([](QWidget* panel) { return QList<QWidget*>{static_cast<TSysMsgItemPanel*>(panel)->Title()}; });

    detailPane_ = new QWidget(content);
    detailPane_->setFixedWidth(kPaneWidth);
    Fill(detailPane_, Qt::white);
    pages_ = new QStackedLayout(detailPane_);
    emptyPage_ = new QWidget(detailPane_);
    pages_->addWidget(emptyPage_);
    messageText_ = new TRichEditURL(detailPane_);
    messageText_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    messageText_->setAccessibleName(LoadResText(5206));
    QFont textFont(QStringLiteral("Tahoma"));
    textFont.setPixelSize(16);
    messageText_->setFont(textFont);
    // Another user's text: its links open only through the safe opener.
    connect(messageText_, &TRichEditURL::OnURLClick, this, [](const QString& url) { OpenSafeLink(url); });
    pages_->addWidget(messageText_);
    // Without an installed factory the frame pointer stays null. ReloadRequests and OpenDocument
    // test for that, write a log line and show the empty page.
    if (const SysMsgRequestPaneFactory& make = SysMsgRequestPaneMaker()) {
        requestPane_ = make(detailPane_);
        requestPane_->OnRequest = [this](QObject* sender, TJoinRequestMode mode) {
            GroupRequestsChanged(sender, mode);
        };
        pages_->addWidget(requestPane_->Widget());
    }
    if (const SysMsgDocumentPaneFactory& make = SysMsgDocumentPaneMaker()) {
        documentPane_ = make(detailPane_);
        documentPane_->OnDocumentAction = [this](DocumentAction action, const QString& docid) {
            DocumentActionDone(action, docid);
        };
        pages_->addWidget(documentPane_->Widget());
    }
    detailPane_->hide();
    body->addWidget(detailPane_);

    itemMenu_ = new QMenu(this);
    // The entry is looked up by id when the action fires, as the list may have changed while the
    // menu was open. A menuEntry_ of 0 finds nothing, because ids start at 1.
    itemMenu_->addAction(LoadResText(539), this, [this] {
        if (const int index = IndexOf(menuEntry_); index >= 0)
            DeleteEntry(index);
    });

    SetNoticeClass(NoticeClass::System);
}

TfmSystemMsgBox::~TfmSystemMsgBox()
{
    // The pane frames go before the widgets they live in; the panels before the entries, so
    // none is made from entries that are gone.
    requestPane_.reset();
    documentPane_.reset();
    delete rows_;
}

void TfmSystemMsgBox::SetNoticeClass(NoticeClass shown)
{
    titleLabel_->setText(LoadResText(shown == NoticeClass::Company ? 928 : 389));
}

QList<TSysMsgItemPanel*> TfmSystemMsgBox::Panels() const
{
    QList<TSysMsgItemPanel*> panels;
    for (QWidget* panel : rows_->Live())
        panels.append(static_cast<TSysMsgItemPanel*>(panel));
    return panels;
}

TSysMsgItemPanel* TfmSystemMsgBox::PanelAt(int index) const
{
    // The cast holds because MakePanel makes the rows and returns a TSysMsgItemPanel; a null from
    // At stays null.
    return static_cast<TSysMsgItemPanel*>(rows_->At(index));
}

void TfmSystemMsgBox::AddItems(QList<tagSystemMsgParam> items)
{
    // Queued, so the caller goes on before anything is listed. The call is bound to this object
    // and is dropped if the box is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this, items = std::move(items)]() mutable {
            // Taken from the last: of one time, the one handed over later stands higher, and of
            // two the same, the later one is listed. Read, never written: a list its caller
            // still holds is not copied whole first.
            const QList<tagSystemMsgParam>& given = items;
            std::vector<TSysMsgEntry> added;
            added.reserve(size_t(given.size()));
            shownKeys_.reserve(shownKeys_.size() + given.size());
            // In a new box a batch of A then B, both of time 100, gives B id 1 and A id 2, so B
            // stands above A. Entries of an earlier batch with the same time stay above both,
            // having lower ids.
            for (qsizetype i = given.size() - 1; i >= 0; --i) {
                const std::optional<TSysMsgShownKey> key = ShownKey(given[i]);
                // The set holds the keys of the listed entries and of the part of the batch
                // already walked, so one lookup catches both kinds of duplicate.
                if (key && shownKeys_.contains(*key))
                    continue;
                if (key)
                    shownKeys_.insert(*key);
                added.push_back({nextId_++, given[i], nullptr});
            }
            if (!added.empty())
                Insert(std::move(added));
        },
        Qt::QueuedConnection);
}

void TfmSystemMsgBox::Insert(std::vector<TSysMsgEntry> added)
{
    // The entries that go before one listed entry go in together, in one move of those below: a
    // batch of thousands into a list of thousands costs a pass per place, not per entry.
    std::sort(added.begin(), added.end(), Above);
    // A first fill takes the sorted entries as they stand, without moving each once more.
    if (entries_.empty()) {
        // The swap leaves added empty, so the loop below has nothing to do.
        entries_.swap(added);
        SetBoxHeight();
        rows_->Insert(0, int(entries_.size()));
    }
    // Listed times 50, 30 and added times 60, 40, 35, 10 make three runs: 60 goes in at index 0,
    // then 40 and 35 together at index 2 before 30, then 10 at index 5, the end. A run holds at
    // least one entry, since *run sorts above *at, so the loop moves on each time.
    for (auto run = added.begin(); run != added.end();) {
        const auto at = std::upper_bound(entries_.begin(), entries_.end(), *run, Above);
        const auto runEnd = at == entries_.end()
            ? added.end()
            : std::find_if(run, added.end(), [&](const TSysMsgEntry& e) { return !Above(e, *at); });
        // Taken before the insert, which invalidates the iterator.
        const int index = int(at - entries_.begin());
        entries_.insert(at, std::make_move_iterator(run), std::make_move_iterator(runEnd));
        SetBoxHeight();
        rows_->Insert(index, int(runEnd - run));
        run = runEnd;
    }
    // Panels made before the insert still stand at their old places; those below an inserted run
    // have to move down.
    PlacePanels();
}

QWidget* TfmSystemMsgBox::MakePanel(int index)
{
    const TSysMsgEntry& entry = entries_[size_t(index)];
    auto* panel = new TSysMsgItemPanel(entry.id, entry.item, items_);
    // Panels are placed by hand, without a layout: row 3 starts at 3 * kHeight. PlacePanels uses
    // the same formula.
    panel->setGeometry(0, index * TSysMsgItemPanel::kHeight, items_->width(), TSysMsgItemPanel::kHeight);
    panel->OnOpen = [this](TSysMsgItemPanel* p) { OpenItem(p); };
    panel->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(panel, &QWidget::customContextMenuRequested, this, [this, panel](const QPoint& pos) {
        // Keeps the id rather than the panel, which may be gone by the time the menu action runs.
        menuEntry_ = panel->EntryId();
        itemMenu_->popup(panel->mapToGlobal(pos));
    });
    return panel;
}

void TfmSystemMsgBox::PlacePanels()
{
    // Works from the row numbers rows_ holds now, so rows_ must have been told of an insert or
    // removal before this runs.
    for (const int index : rows_->LiveRows())
        rows_->At(index)->setGeometry(0, index * TSysMsgItemPanel::kHeight, items_->width(), TSysMsgItemPanel::kHeight);
}

void TfmSystemMsgBox::SetBoxHeight()
{
    // The scroll area resizes the box to its view, but not below this minimum; that is what gives
    // a long list its scroll range.
    items_->setMinimumHeight(int(entries_.size()) * TSysMsgItemPanel::kHeight);
}

int TfmSystemMsgBox::IndexOf(int entryId) const
{
    // A linear search, because the list is sorted by time and not by id.
    const auto it =
        std::find_if(entries_.begin(), entries_.end(), [entryId](const TSysMsgEntry& e) { return e.id == entryId; });
    return it == entries_.end() ? -1 : int(it - entries_.begin());
}

void TfmSystemMsgBox::ShowPane(QWidget* page)
{
    pages_->setCurrentWidget(page);
    detailPane_->show();
}

void TfmSystemMsgBox::OpenItem(TSysMsgItemPanel* panel)
{
    const tagSystemMsgParam& item = panel->Item();
    // Types 70 to 72 open a document, -1 shows its text, and 5 and 6 load the requests of their
    // mode. Any other type has no page here, so the pane is hidden and userid goes to the main
    // window as the card id.
    switch (ItemCategory(item.msgtype)) {
    case 10: OpenDocument(panel->EntryId()); break;
    case -1:
        SetRichText(messageText_, ShownBodyText(item.content));
        ShowPane(messageText_);
        break;
    case 1: ReloadRequests(TJoinRequestMode::Application); break;
    case 2: ReloadRequests(TJoinRequestMode::Invitation); break;
    default:
        detailPane_->hide();
        RaiseRequestText(MainRequest::ShowCardInCollection, this, item.userid);
        break;
    }
}

void TfmSystemMsgBox::ReloadRequests(TJoinRequestMode mode)
{
    if (!requestPane_) {
        WriteLog(QStringLiteral("system messages: no group request frame installed"));
        ShowPane(emptyPage_);
        return;
    }
    // Emptied first, so the frame does not show the requests of an earlier load while the new ones
    // are read.
    requestPane_->SetRequests({}, mode);
    ShowPane(requestPane_->Widget());
    // The box may be destroyed during the wait, so no member is touched afterwards until this
    // pointer has been checked.
    QPointer<TfmSystemMsgBox> alive(this);
    // Stays without a value if the call gives no list; the frame then receives an empty list, the
    // same as when there are no requests.
    std::optional<QList<tagEnumApplyParam>> found;
    int code = kResultRequestFailed;
    RunBehindWait(
        this, LoadResText(109),
        [mode, &found] {
            const FacadeList<tagEnumApplyParam> list =
                mode == TJoinRequestMode::Application ? CtrlEnumApplyGroup(0, 0) : CtrlEnumInviteGroup(0, 0);
            if (!list)
                return;
            found.emplace();
            for (const auto& request : *list)
                found->append(*request);
        },
        &code);
    if (!alive)
        return;
    // Each load replaces the remembered state: a success or another error clears it, an expired
    // session sets it to this mode.
    expiredRequests_.reset();
    if (code == kRequestsSessionExpired)
        expiredRequests_ = mode;
    if (code != 0) {
        ShowInfoBox(this, QString(), ErrorCodeText(code), 0);
        ReloginIfSessionExpired(code);
    }
    if (requestPane_)
        requestPane_->SetRequests(found.value_or(QList<tagEnumApplyParam>{}), mode);
}

// Runs the detail operation behind a wait box. The item carries the document id in userid and the
// company id in id2, which is trimmed before use. The result code is handed out even when the
// operation fails, so that OpenDocument can show its text.
std::shared_ptr<tagEnumcompanydocResults> TfmSystemMsgBox::FetchDocument(const tagSystemMsgParam& item, int& code)
{
    auto record = std::make_shared<tagViewDocDetail>();
    record->request.docid = item.userid;
    record->request.companyid = item.id2.trimmed();
    auto thread = ComdocOps::ViewDocDetail(record);
    const bool ended = RunOperation(thread, LoadingRun());
    code = thread->ResultCode();
    if (!ended)
        return nullptr;
    return std::shared_ptr<tagEnumcompanydocResults>(std::move(record->result));
}

QList<tagEnumcompanydocflowResults> TfmSystemMsgBox::LoadDocumentFlows(const QString& docid, const QString& companyid,
                                                                       bool& failed)
{
    auto record = std::make_shared<tagEnumDocFlow>();
    record->request.companyid = companyid;
    record->request.docid = docid;
    auto thread = ComdocOps::EnumDocFlow(record);
    QList<tagEnumcompanydocflowResults> flows;
    // Tells a failed operation from a document that has no flow steps, as the returned list is
    // empty in both cases.
    failed = !RunOperation(thread, LoadingRun());
    if (failed)
        return flows;
    if (record->result) {
        for (const auto& step : *record->result)
            flows.append(*step);
    }
    return flows;
}

void TfmSystemMsgBox::OpenDocument(int entryId)
{
    if (!documentPane_) {
        WriteLog(QStringLiteral("system messages: no document frame installed"));
        ShowPane(emptyPage_);
        return;
    }
    const int index = IndexOf(entryId);
    if (index < 0)
        return;
    QPointer<TfmSystemMsgBox> alive(this);
    // A copy, because the waits below can let entries_ change; a reference would then dangle and
    // the index be stale. The id is looked up again at the end.
    const tagSystemMsgParam request = entries_[size_t(index)].item;
    int code = 0;
    std::shared_ptr<tagEnumcompanydocResults> document = FetchDocument(request, code);
    if (!alive)
        return;
    if (!document) {
        ShowInfoBox(this, QString(), ErrorCodeText(code), 0);
        return;
    }
    document->companyid = request.id2.trimmed();
    // Flows are fetched separately when the document came without them and its status is not
    // kComdocNotSubmitted. The item's userid stands in for an empty docid. If the fetch fails the
    // list stays empty and the document is still shown.
    if (document->status != kComdocNotSubmitted && document->flows.isEmpty()) {
        bool failed = false;
        document->flows = LoadDocumentFlows(document->docid.isEmpty() ? request.userid : document->docid,
                                            document->companyid, failed);
        if (!alive)
            return;
    }
    // The pane shows the new document before the item lets the old one go.
    documentPane_->ShowDoc(document);
    // The entry may have gone during the wait.
    if (const int now = IndexOf(entryId); now >= 0)
        entries_[size_t(now)].document = document;
    ShowPane(documentPane_->Widget());
}

void TfmSystemMsgBox::RemoveEntry(int index)
{
    // A reference into entries_, so the stored row has to be deleted before DropEntry erases the
    // entry it points to.
    const tagSystemMsgParam& item = entries_[size_t(index)].item;
    InStore(QStringLiteral("notice"), [&] { DbSystemMsgDelete(item.userid, item.msgtype); });
    DropEntry(index);
}

void TfmSystemMsgBox::DropEntry(int index)
{
    const auto entry = entries_.begin() + index;
    // The key is forgotten while the entry still exists. If it stayed behind, the same notice
    // could not be listed again when handed over later.
    if (const std::optional<TSysMsgShownKey> key = ShownKey(entry->item))
        shownKeys_.remove(*key);
    if (menuEntry_ == entry->id)
        menuEntry_ = 0;
    // Erased before rows_ is told, so that any panel made during the removal is built from the
    // entry that now has its index.
    entries_.erase(entry);
    rows_->Remove(index);
    PlacePanels();
    SetBoxHeight();
}

void TfmSystemMsgBox::RemoveEntriesOfType(int type)
{
    // Walks from the end down, so that an erase does not shift the entries still to be checked.
    for (int i = int(entries_.size()) - 1; i >= 0; --i) {
        if (entries_[size_t(i)].item.msgtype == type)
            RemoveEntry(i);
    }
}

void TfmSystemMsgBox::RemoveItem(const QString& userId, int type)
{
    detailPane_->hide();
    // Searches from the bottom and stops at the first match, so of several the lowest goes. The
    // pane has been hidden by then even if nothing matches.
    for (int i = int(entries_.size()) - 1; i >= 0; --i) {
        const tagSystemMsgParam& item = entries_[size_t(i)].item;
        if (item.msgtype == type && item.userid == userId) {
            RemoveEntry(i);
            return;
        }
    }
}

void TfmSystemMsgBox::DeleteItem(TSysMsgItemPanel* panel)
{
    if (const int index = IndexOf(panel->EntryId()); index >= 0)
        DeleteEntry(index);
}

void TfmSystemMsgBox::DeleteEntry(int index)
{
    detailPane_->hide();
    // A message is deleted from the message store by its chatid; other items go through
    // RemoveEntry to the stored notices. Either way the entry leaves the list even if the store
    // reports an error.
    if (entries_[size_t(index)].item.fromchat == 1) {
        const QString chatId = entries_[size_t(index)].item.chatid;
        InStore(QStringLiteral("message"), [&] { DbMsgDelete(QStringLiteral("systemid"), chatId); });
        DropEntry(index);
        return;
    }
    RemoveEntry(index);
}

void TfmSystemMsgBox::GroupRequestsChanged(QObject* sender, TJoinRequestMode mode)
{
    // A null sender means that the mode's items all go: Application removes those of type 5,
    // Invitation those of type 6. With a sender the items stay and the requests are read again.
    if (!sender) {
        RemoveEntriesOfType(RequestModeToType(mode));
        detailPane_->hide();
        return;
    }
    ReloadRequests(mode);
}

void TfmSystemMsgBox::DocumentActionDone(DocumentAction action, const QString& docid)
{
    if (action == DocumentAction::Submitted) {
        // Matches on the document that OpenDocument kept with the entry, not on the item's userid,
        // so an entry whose document was not fetched is not found.
        const auto shown = std::find_if(entries_.begin(), entries_.end(), [&](const TSysMsgEntry& e) {
            return e.document && e.document->docid == docid;
        });
        if (shown != entries_.end())
            RemoveEntry(int(shown - entries_.begin()));
        detailPane_->hide();
    } else if (action == DocumentAction::ModifiedOnly) {
        // The notice stays listed here. Actions other than these two leave the pane as it is.
        detailPane_->hide();
    }
}

void TfmSystemMsgBox::BackgroundClick()
{
    detailPane_->hide();
}

// A click on the empty background of the list closes the detail pane; the background is no
// control a user would press, so it stays a mouse-only convenience.
bool TfmSystemMsgBox::eventFilter(QObject* watched, QEvent* event)
{
    // The panels have no layout, so this is how a new width of the box reaches them.
    if (watched == items_ && event->type() == QEvent::Resize)
        PlacePanels();
    // A click on the scroll box itself, not on an item.
    if (watched == items_ && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // childAt gives null where no panel lies under the pointer, so a release over an item does
        // not close the pane.
        if (mouse->button() == Qt::LeftButton && !items_->childAt(mouse->position().toPoint()))
            BackgroundClick();
    }
    return TfmBaseP::eventFilter(watched, event);
}
