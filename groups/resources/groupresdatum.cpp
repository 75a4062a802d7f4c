/*
 * Runs the list of notices or shares: it builds the widgets, fetches pages and details through
 * GroupOps operations behind a wait box, and turns clicks, keys and drags into changes of the
 * model and the layout. The constructor only builds; SetGroup supplies the owner, kind and level
 * that later requests send, then starts the timer that leads to LoadFirstPage and LoadPage.
 * FillRows puts a fetched page into the model and resets hover and select-all. The header columns,
 * the tick column and the title hit test take their measures from the shared look_. Opened details
 * are kept as panes keyed by resource id.
 */
#include "groups/resources/groupresdatum.h"

#include "core/base/globals.h"
#include "core/picture/picture.h"
#include "core/text/infobox.h"
#include "core/text/relogin.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "groups/resources/addgroupres.h"
#include "groups/resources/resourcedetail.h"
#include "groups/resources/resourcekinds.h"
#include "groups/resources/resourcelink.h"
#include "groups/resources/resourcelistmodel.h"
#include "groups/resources/showgroupsainfo.h"
#include "shell/base/imagebutton.h"
#include "shell/base/skinimage.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/checkboxpicture.h"
#include "shell/controls/controlcolours.h"
#include "shell/controls/hotrow.h"
#include "shell/controls/viewportclicks.h"
#include "shell/tabs/pagebar.h"
#include "work/operations/groupops.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr QColor kTopLine{202, 201, 199};
constexpr int kShareListName = 428;
constexpr int kSelectAllName = 126;
constexpr QColor kHeaderLine{237, 228, 224};
constexpr QColor kHeaderText{88, 88, 88};
constexpr QColor kPageBarBack{232, 232, 232};
// Header x of the first separator with the tick column, and below it without. At 56 it clears the
// select-all picture, which covers x 18 to 32; at 18 it takes that picture's place.
constexpr int kFirstSeparator = 56;
constexpr int kNoCheckSeparator = 18;

// A white bar of `height` pixels whose last pixel row is a line of `line`.
QWidget* LinedBar(QWidget* parent, int height, const QColor& line, QWidget** content)
{
    // The outer panel is filled with the line colour, and the 1 pixel bottom margin leaves its
    // last row uncovered. A bar of 40 therefore gives a content panel 39 high, which the caller
    // gets through `content` to put its widgets in.
    auto* bar = ColourPanel(parent, line);
    bar->setFixedHeight(height);
    auto* column = new QVBoxLayout(bar);
    column->setContentsMargins(0, 0, 0, 1);
    *content = ColourPanel(bar, Qt::white);
    column->addWidget(*content);
    return bar;
}

WaitBoxRun WaitFor(int text)
{
    WaitBoxRun run;
    run.text = LoadResText(text);
    return run;
}

}  // namespace

// Builds the frame without asking the service for anything, since requests need the ids SetGroup
// stores. Order counts: BuildTopBar and BuildHeader work on the content panels LinedBar hands
// back.
TfmGroupResdatum::TfmGroupResdatum(QWidget* owner) : TfmBaseP(owner)
{
    resize(1012, 628);
    setFont(boxlook::YaHei(13));
    setAutoFillBackground(true);
    SetBackgroundColour(this, Qt::white);
    // look_ gets its tick pictures before the row delegate is constructed from it further down.
    look_.checkDef = CheckBoxSkinPicture(QStringLiteral("IDB_PNG_RESOURCECHECKDEF"));
    look_.checkDown = CheckBoxSkinPicture(QStringLiteral("IDB_PNG_RESOURCECHECKDOWN"));
    look_.checkOn = CheckBoxSkinPicture(QStringLiteral("IDB_PNG_RESOURCECHECKON"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(LinedBar(this, 40, kTopLine, &topBar_));
    BuildTopBar(topBar_);

    auto* body = new QHBoxLayout;
    body->setSpacing(0);
    listArea_ = ColourPanel(this, Qt::white);
    auto* listColumn = new QVBoxLayout(listArea_);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(0);
    listColumn->addWidget(LinedBar(listArea_, 30, kHeaderLine, &header_));
    BuildHeader(header_);

    rows_ = new TResourceListModel(this);
    resourceList_ = new QListView(listArea_);
    resourceList_->setObjectName(QStringLiteral("ResourceList"));
    resourceList_->setAccessibleName(LoadResText(kShareListName));
    resourceList_->setFrameShape(QFrame::NoFrame);
    resourceList_->setModel(rows_);
    resourceList_->setItemDelegate(new TResourceRowDelegate(look_, resourceList_));
    // Lets the view measure one row and reuse its size for the rest, so the delegate must give all
    // rows the same height.
    resourceList_->setUniformItemSizes(true);
    resourceList_->setSelectionMode(QAbstractItemView::SingleSelection);
    resourceList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    resourceList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    resourceList_->setContextMenuPolicy(Qt::DefaultContextMenu);
    // Without tracking, Qt reports moves only while a button is down, and the hover would not
    // follow the pointer.
    resourceList_->viewport()->setMouseTracking(true);
    // Two filters are needed: context menu events are caught at the viewport, while keys go to the
    // list itself, which holds the focus.
    resourceList_->viewport()->installEventFilter(this);
    new TViewportClicks(resourceList_,
                        {[this](const QPoint& pos) { ResourceListMouseMove(pos); },
                         [this] { ResourceListMouseLeave(); }, [this](const QPoint& pos) { ResourceListClick(pos); }});
    hot_ = new THotRow(resourceList_);
    resourceList_->installEventFilter(this);
    QFont listFont = resourceList_->font();
    listFont.setPointSize(10);
    resourceList_->setFont(listFont);
    listColumn->addWidget(resourceList_, 1);
    body->addWidget(listArea_, 1);

    detailArea_ = new QStackedWidget(this);
    detailArea_->setAutoFillBackground(true);
    SetBackgroundColour(detailArea_, Qt::white);
    body->addWidget(detailArea_, 1);
    column->addLayout(body, 1);

    auto* barHolder = ColourPanel(this, kPageBarBack);
    barHolder->setFixedHeight(42);
    auto* barRow = new QHBoxLayout(barHolder);
    barRow->setContentsMargins(6, 0, 6, 0);
    pageBar_ = new Tfmpagebar(barHolder);
    pageBar_->PageSize = kPageSize;
    // A page picked in the bar comes back as a load; when rows arrive, FillRows sets the bar's
    // count and current page.
    pageBar_->OnPageRequest = [this](int page) { LoadPage(page, QString()); };
    barRow->addStretch(1);
    barRow->addWidget(pageBar_, 0, Qt::AlignVCenter);
    barRow->addStretch(1);
    column->addWidget(barHolder);

    rowMenu_ = new QMenu(this);
    rowMenu_->addAction(LoadResText(432), this, [this] { ViewDetailClick(); });

    // Single shot, so one SetGroup gives one load; starting it again while it runs restarts the 10
    // ms instead of adding a load.
    firstPageTimer_.setSingleShot(true);
    firstPageTimer_.setInterval(10);
    connect(&firstPageTimer_, &QTimer::timeout, this, [this] { LoadFirstPage(); });
    ShowDetailArea(false);
}

TfmGroupResdatum::~TfmGroupResdatum() = default;

// Places the links at fixed coordinates but gives the refresh button a size only: it hangs on the
// right edge, so eventFilter positions it when the bar is resized. The links get their captions in
// SetGroup.
void TfmGroupResdatum::BuildTopBar(QWidget* bar)
{
    newLink_ = new TResourceLink(QStringLiteral("IDB_PNG_ADDATTACHDEF"), QStringLiteral("IDB_PNG_ADDATTACHON"), bar);
    newLink_->setObjectName(QStringLiteral("NewLink"));
    newLink_->setGeometry(18, 7, 120, 19);
    connect(newLink_, &TResourceLink::Clicked, this, [this] { NewClick(); });
    deleteLink_ = new TResourceLink(QStringLiteral("IDB_PNG_DELATTACHDEF"), QStringLiteral("IDB_PNG_DELATTACHON"), bar);
    deleteLink_->setObjectName(QStringLiteral("DeleteLink"));
    deleteLink_->setGeometry(150, 7, 87, 19);
    connect(deleteLink_, &TResourceLink::Clicked, this, [this] { DeleteClick(); });

    refreshButton_ = MakeRefreshButton(bar);
    refreshButton_->setObjectName(QStringLiteral("RefreshButton"));
    refreshButton_->setFixedSize(26, 37);
    connect(refreshButton_, &QAbstractButton::clicked, this, &TfmGroupResdatum::RefreshClick);
    bar->installEventFilter(this);
}

void TfmGroupResdatum::BuildHeader(QWidget* header)
{
    header->setFont(boxlook::YaHei(12));
    SetTextColour(header, kHeaderText);
    selectAllPicture_ = new TImageButton(header);
    selectAllPicture_->setObjectName(QStringLiteral("SelectAllPicture"));
    selectAllPicture_->setAccessibleName(LoadResText(kSelectAllName));
    selectAllPicture_->setGeometry(18, 6, 14, 14);
    ShowSelectAll(false);
    connect(selectAllPicture_, &QAbstractButton::clicked, this, &TfmGroupResdatum::SelectAllClick);

    // The first caption is empty until SetGroup fills in the name of the resource kind.
    const QString captions[3] = {QString(), LoadResText(5350), LoadResText(5351)};
    for (int n = 0; n < 3; ++n) {
        auto* sep = new QWidget(header);
        // The widget is 3 pixels wide around a 1 pixel line, which gives the mouse more to grab
        // than is drawn.
        sep->setFixedSize(3, 29);
        auto* line = ColourPanel(sep, kHeaderLine);
        line->setGeometry(1, 7, 1, 15);
        separators_[n] = sep;
        headerLabels_[n] = new QLabel(captions[n], header);
        headerLabels_[n]->adjustSize();
        headerLabels_[n]->setFixedHeight(29);
        // Separator 0 cannot be dragged: its place depends on whether the tick column shows.
        if (n > 0) {
            sep->setCursor(Qt::SplitHCursor);
            sep->installEventFilter(this);
        }
    }
    PlaceColumns();
}

void TfmGroupResdatum::PlaceColumns()
{
    // The rows draw each value at the text offset plus the columns before it; the captions
    // follow, so they stay above their values whether the tick column shows or not.
    const int first = look_.checkBoxes ? kFirstSeparator : kNoCheckSeparator;
    // With the tick column and widths of 300 and 150, say, the separators stand at 56, 356 and
    // 506, and PlaceSeparator puts the captions 6 further right, at 62, 362 and 512.
    PlaceSeparator(0, first);
    PlaceSeparator(1, first + look_.titleColumnWidth);
    PlaceSeparator(2, first + look_.titleColumnWidth + look_.dateColumnWidth);
}

QWidget* TfmGroupResdatum::Separator(int n) const
{
    return separators_[n];
}

QLabel* TfmGroupResdatum::HeaderLabel(int n) const
{
    return headerLabels_[n];
}

void TfmGroupResdatum::PlaceSeparator(int n, int x)
{
    separators_[n]->move(x, 0);
    headerLabels_[n]->move(x + 6, 0);
}

// Moves separator 1 or 2 and derives the width of the column before it from the distance to the
// previous separator. With separator 0 at 56, dragging separator 1 to 300 makes the title column
// 244 wide. A position left of 18 or beyond the header is ignored, so the separator stays where it
// last was.
void TfmGroupResdatum::DragSeparator(int n, int headerX)
{
    if (headerX < 18 || headerX > header_->width())
        return;
    PlaceSeparator(n, headerX);
    if (n == 1)
        look_.titleColumnWidth = headerX - separators_[0]->x();
    else
        look_.dateColumnWidth = headerX - separators_[1]->x();
    resourceList_->viewport()->update();
}

// Stores what later requests send, then adapts the frame to the viewer's level and the owner kind.
// Level 0 hides the delete link and the tick column, and for notices the new link too.
void TfmGroupResdatum::SetGroup(const tagEnumGroupParam& group, int restype, int ownerKind)
{
    group_ = group;
    restype_ = restype;
    ownerKind_ = ownerKind;
    ownerId_ = group.groupid;
    level_ = group.memlevel;

    const QString kind = resourcekind::KindName(restype);
    newLink_->SetCaption(kind);
    headerLabels_[0]->setText(kind);
    // The label sits in no layout, so without this it would keep the width of its old caption and
    // cut the new one off.
    headerLabels_[0]->adjustSize();
    headerLabels_[0]->setFixedHeight(29);
    deleteLink_->SetCaption(LoadResText(113));

    newLink_->setVisible(!(restype == resourcekind::kNotice && level_ == 0));
    // Only a group's managers delete, and only a group's resources can be deleted at all.
    look_.checkBoxes = level_ != 0 && resourcekind::OwnerCanDelete(ownerKind);
    selectAllPicture_->setVisible(look_.checkBoxes);
    deleteLink_->setVisible(look_.checkBoxes);
    PlaceColumns();

    ShowDetailArea(false);
    // Loading from the timer lets SetGroup return first instead of holding its caller behind the
    // wait box.
    firstPageTimer_.start();
}

void TfmGroupResdatum::LoadFirstPage()
{
    // A direct call may come before the timer fires; stopping it keeps the first page from loading
    // twice.
    firstPageTimer_.stop();
    LoadPage(1, QString());
}

void TfmGroupResdatum::ShowFailure(int code)
{
    ShowInfoBox(this, QString(), ErrorCodeText(code), 0);
    ReloginIfSessionExpired(code);
}

// Fetches one page; the record carries the request out and brings the result and total back. There
// are three endings: a result refills the list, an error code shows its text and leaves the old
// rows standing, and neither of the two empties the list but leaves the pager as it was.
void TfmGroupResdatum::LoadPage(int page, const QString& like)
{
    auto record = std::make_shared<tagEnumResource>();
    record->ownerId = ownerId_;
    record->restype = restype_;
    record->pageNo = page;
    record->pageSize = kPageSize;
    record->like = like;
    record->ownerKind = ownerKind_;
    record->manager = level_;
    auto thread = GroupOps::EnumResources(record);
    // The result is used only if RunOperation returned true; otherwise the result code alone picks
    // one of the two lower branches.
    const bool ended = RunOperation(thread, WaitFor(109));

    if (ended && record->result) {
        std::vector<tagGroupEnumResourceParam> rows;
        rows.reserve(record->result->size());
        for (auto& r : *record->result)
            rows.push_back(std::move(*r));
        FillRows(std::move(rows), page, record->total);
        ReloginIfSessionExpired(thread->ResultCode());
    } else if (thread->ResultCode() != 0) {
        // The text first, then the login: one re-login check per load.
        ShowFailure(thread->ResultCode());
    } else {
        rows_->Clear();
        ReloginIfSessionExpired(thread->ResultCode());
    }
}

void TfmGroupResdatum::FillRows(std::vector<tagGroupEnumResourceParam> rows, int page, int total)
{
    // The hot index points into the old rows, so it is dropped before the model replaces them.
    SetHot(QModelIndex(), false);
    if (total > 0) {
        // Rounds up: 25 resources give (25 + 11) / 12 = 3 pages and 24 give 2.
        pageBar_->SetPageCount(total < kPageSize ? 1 : (total + kPageSize - 1) / kPageSize);
        pageBar_->SetCurrentPage(page);
    } else {
        pageBar_->SetPageCount(1);
        pageBar_->SetCurrentPage(1);
    }
    rows_->SetRows(std::move(rows));
    // Flag and picture are reset together, because ShowSelectAll changes the picture alone.
    selectAll_ = false;
    ShowSelectAll(false);
}

void TfmGroupResdatum::ShowSelectAll(bool ticked)
{
    const QString picture =
        ticked ? QStringLiteral("IDB_PNG_RESOURCECHECKDOWN") : QStringLiteral("IDB_PNG_RESOURCECHECKDEF");
    selectAllPicture_->SetPictures({picture, picture, picture, {}, 0});
}

// Hit area of a title, worked out by look_ from the row's place, the title text and the viewport
// width. A row the model does not have gives an empty rectangle, which contains no point and so
// counts as no hit.
QRect TfmGroupResdatum::TitleRect(int row) const
{
    const QModelIndex at = rows_->index(row);
    if (!at.isValid())
        return {};
    return look_.TitleRect(resourceList_->visualRect(at), rows_->Row(row).title, resourceList_->viewport()->width());
}

// A click on the title opens the resource. Elsewhere on the row, not just on the box, it toggles
// the tick, provided the tick column shows. A click below the last row finds no index and does
// nothing.
void TfmGroupResdatum::ResourceListClick(const QPoint& viewportPos)
{
    const QModelIndex at = resourceList_->indexAt(viewportPos);
    if (!at.isValid())
        return;
    if (TitleRect(at.row()).contains(viewportPos))
        OpenInline(at.row());
    else if (look_.checkBoxes)
        rows_->Toggle(at.row());
}

void TfmGroupResdatum::ResourceListMouseMove(const QPoint& viewportPos)
{
    const QModelIndex at = resourceList_->indexAt(viewportPos);
    SetHot(at, at.isValid() && TitleRect(at.row()).contains(viewportPos));
}

void TfmGroupResdatum::ResourceListMouseLeave()
{
    SetHot(QModelIndex(), false);
}

// Keeps hover state, painting and cursor in step; an invalid index with false clears them.
void TfmGroupResdatum::SetHot(const QModelIndex& row, bool overTitle)
{
    hot_->Set(row, overTitle);
    look_.hot = hot_->Index();
    look_.overTitle = overTitle;
    resourceList_->viewport()->setCursor(overTitle ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

// Fetches one detail behind the wait box. Null means it failed and the user has already been told,
// so callers just stop. A missing record counts as a failure even when the result code is 0.
std::unique_ptr<tagGroupGetResourceInfoParam> TfmGroupResdatum::FetchDetail(const QString& datumid)
{
    auto record = std::make_shared<tagResourceInfo>();
    record->datumId = datumid;
    record->ownerKind = ownerKind_;
    auto thread = GroupOps::ResourceInfo(record);
    std::unique_ptr<tagGroupGetResourceInfoParam> detail;
    if (RunOperation(thread, WaitFor(109)))
        detail = std::move(record->result);
    if (thread->ResultCode() != 0 || !detail) {
        ShowFailure(thread->ResultCode());
        return {};
    }
    return detail;
}

// setFixedWidth pins both the minimum and the maximum, so undocking must release both or the list
// would stay 390 wide. Hiding the area leaves its panes in the stack.
void TfmGroupResdatum::ShowDetailArea(bool on)
{
    if (on) {
        listArea_->setFixedWidth(kDockedListWidth);
    } else {
        listArea_->setMinimumWidth(0);
        listArea_->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    detailArea_->setVisible(on);
}

// Null covers two cases: no pane was opened, or it has since been destroyed and the QPointer
// cleared itself while the map entry remained. OpenInline then builds a new pane and overwrites
// the entry.
TfrmShowGroupSAInfo* TfmGroupResdatum::PaneOf(const QString& datumid) const
{
    const auto it = panes_.find(datumid);
    return it == panes_.end() ? nullptr : it->second.data();
}

// Shows a resource beside the list. Events handled before this returns can call it again: opening_
// turns away the same id, while a different id nests and puts the outer one back when it ends.
void TfmGroupResdatum::OpenInline(int row)
{
    // Taken as a copy, because the rows may be replaced before the id is last used.
    const QString datumid = rows_->Row(row).datumid;
    if (datumid == opening_)
        return;
    const QString outer = std::exchange(opening_, datumid);
    if (auto detail = FetchDetail(datumid)) {
        ShowDetailArea(true);
        // A pane that exists is brought to the front as it stands; the fetched detail goes into
        // new panes only.
        TfrmShowGroupSAInfo* pane = PaneOf(datumid);
        if (!pane) {
            pane = new TfrmShowGroupSAInfo(detailArea_);
            pane->SetDetail(std::move(detail));
            detailArea_->addWidget(pane);
            FollowListInTabChain(pane);
            panes_[datumid] = pane;
        }
        detailArea_->setCurrentWidget(pane);
        // The rows may have been refilled while the wait box was up.
        const int now = rows_->RowOf(datumid);
        if (now >= 0)
            resourceList_->update(rows_->index(now));
    }
    // Has to come before opening_ is restored, otherwise the second click of a double click on the
    // title would fetch the detail again.
    TakeHeldInput();
    opening_ = outer;
}

void TfmGroupResdatum::TakeHeldInput()
{
    // Type 0 delivers posted events of all types. The viewport goes first, so held clicks are
    // handled before held keys.
    QCoreApplication::sendPostedEvents(resourceList_->viewport(), 0);
    QCoreApplication::sendPostedEvents(resourceList_, 0);
}

void TfmGroupResdatum::FollowListInTabChain(QWidget* pane)
{
    // Collected before any reordering, because setTabOrder rewrites the focus chain this loop
    // walks. The walk ends at the first widget outside the pane.
    QList<QWidget*> controls;
    for (QWidget* w = pane->nextInFocusChain(); w != pane && pane->isAncestorOf(w); w = w->nextInFocusChain()) {
        if (w->focusPolicy() & Qt::TabFocus)
            controls.append(w);
    }
    QWidget* previous = resourceList_;
    for (QWidget* control : controls) {
        QWidget::setTabOrder(previous, control);
        previous = control;
    }
}

void TfmGroupResdatum::ViewDetailClick()
{
    const QModelIndex at = resourceList_->currentIndex();
    if (!at.isValid())
        return;
    const auto detail = FetchDetail(rows_->Row(at.row()).datumid);
    if (!detail)
        return;
    // The dialog refers to the record instead of copying it, so `detail` is declared first and
    // outlives it.
    TfrmResourceDetail dialog(this, *detail);
    dialog.exec();
}

void TfmGroupResdatum::NewClick()
{
    TfmAddGroupRes compose(this, group_, restype_, ownerKind_);
    if (compose.exec() != 1)
        return;
    RefreshClick();
    if (compose.UnknownOutcome() != 0)
        ShowInfoBox(this, QString(), UnknownOutcomeText(true, compose.UnknownOutcome()), 0);
}

void TfmGroupResdatum::RefreshClick()
{
    // Stays on the current page, unlike a delete, which goes back to page 1.
    LoadPage(pageBar_->CurrentPage(), QString());
}

void TfmGroupResdatum::SelectAllClick()
{
    selectAll_ = !selectAll_;
    ShowSelectAll(selectAll_);
    // Reaches the rows in the model, which are those of the loaded page, not the owner's whole
    // set.
    rows_->TickAll(selectAll_);
}

void TfmGroupResdatum::DeleteClick()
{
    // Taken once, before the confirmation, so the request and the pane clean-up below work on the
    // same ids.
    const QStringList ids = rows_->TickedIds();
    if (ids.isEmpty()) {
        ShowInfoBox(this, QString(), LoadResText(543), 0);
        return;
    }
    if (!ConfirmBox(this, LoadResText(544), ids.size() > 1 ? TConfirmKind::Many : TConfirmKind::One))
        return;
    auto record = std::make_shared<tagDeleteResources>();
    record->ownerKind = ownerKind_;
    record->ids = ids;
    auto thread = GroupOps::DeleteResources(record);
    // A result of 0 counts as failure even when the operation ended; rows and open panes are then
    // left alone.
    if (!RunOperation(thread, WaitFor(110)) || record->result == 0) {
        ShowInfoBox(this, QString(), LoadResText(147), 0);
        ReloginIfSessionExpired(thread->ResultCode());
        return;
    }
    ShowInfoBox(this, QString(), LoadResText(146), 0);
    for (const QString& id : ids) {
        const auto it = panes_.find(id);
        if (it == panes_.end())
            continue;
        // Deleting the pane also takes it out of the stacked widget. The pointer is null if the
        // pane is already gone, and deleting null does nothing.
        delete it->second.data();
        panes_.erase(it);
    }
    ShowDetailArea(false);
    // Page 1 exists whatever was deleted, while the current page may not: removing the single row
    // on page 3 of 25 resources leaves 24, which is 2 pages.
    LoadPage(1, QString());
}

// What no button reports: the keys that stand for the spots of the resource rows a delegate
// paints (Enter opens the current row, Space ticks it), their menu only while a row is chosen,
// the column separators dragged by the mouse, and the top bar's width.
bool TfmGroupResdatum::eventFilter(QObject* obj, QEvent* e)
{
    if (obj == resourceList_->viewport() && e->type() == QEvent::ContextMenu) {
        if (resourceList_->currentIndex().isValid())
            rowMenu_->popup(static_cast<QContextMenuEvent*>(e)->globalPos());
        // Consumed even without a current row, so the event goes no further.
        return true;
    } else if (obj == resourceList_ && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        const QModelIndex current = resourceList_->currentIndex();
        if (current.isValid() && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            OpenInline(current.row());
            return true;
        }
        // Without the tick column, Space falls through to the list's own handling.
        if (current.isValid() && key == Qt::Key_Space && look_.checkBoxes) {
            rows_->Toggle(current.row());
            return true;
        }
    } else if (obj == topBar_ && e->type() == QEvent::Resize) {
        // Keeps the button 15 pixels from the right edge and centred in height: in a bar 1012 wide
        // and 39 high, the 26 by 37 button lands at x 971, y 1.
        refreshButton_->move(topBar_->width() - 15 - refreshButton_->width(),
                             (topBar_->height() - refreshButton_->height()) / 2);
    } else if (obj == separators_[1] || obj == separators_[2]) {
        const int n = obj == separators_[1] ? 1 : 2;
        if (e->type() == QEvent::MouseButtonPress) {
            dragging_ = n;
        } else if (e->type() == QEvent::MouseButtonRelease) {
            dragging_ = 0;
        } else if (e->type() == QEvent::MouseMove && dragging_ == n) {
            // The separator moves under the pointer during a drag, which shifts its local
            // coordinates; the global position mapped into the header gives a steady x.
            const QPoint global = static_cast<QMouseEvent*>(e)->globalPosition().toPoint();
            DragSeparator(n, header_->mapFromGlobal(global).x());
        }
    }
    // Resizes and drags are watched but not consumed, so their usual handling still follows.
    return TfmBaseP::eventFilter(obj, e);
}
