/*
 * Lists the resources of one owner page by page and lets the user open, add and delete them. The
 * constructor only builds the widgets; Init() must follow, because it sets the owner, the kind,
 * the row painter and the button rights that the rest uses. Page requests go through LoadPage(),
 * which runs them under a wait box and hands the rows to FillList(). Delete mode keeps its ticks
 * in the list items, and the red button is worked out from them. A successful add or delete ends
 * by loading page 1 again.
 */
#include "company/resources/resourcelistcore.h"

#include "company/companylook.h"
#include "company/resources/resourceitem.h"
#include "company/resources/resourcerowpainter.h"
#include "core/base/globals.h"
#include "core/base/textutil.h"
#include "core/text/infobox.h"
#include "core/text/relogin.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "groups/resources/groupaddres.h"
#include "groups/resources/resourcedetail.h"
#include "groups/resources/resourcekinds.h"
#include "shell/base/imagebutton.h"
#include "shell/base/keypress.h"
#include "shell/base/plainlabel.h"
#include "shell/base/skinimage.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/controlcolours.h"
#include "shell/controls/linklabel.h"
#include "shell/controls/liststate.h"
#include "shell/tabs/pagebar.h"
#include "work/operations/groupops.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr QColor kHeaderText{37, 39, 37};
constexpr QColor kSeparator{225, 225, 225};
constexpr QColor kButtonText{62, 58, 57};
constexpr QColor kButtonOff{148, 148, 148};
constexpr QSize kButtonSize{68, 24};
constexpr int kResourceListCoreHeaderHeight = 21;
constexpr int kResourceListCoreBottomHeight = 46;
// From here on the numbers are ids of texts for LoadResText(), not pixels like the two heights
// above.
constexpr int kAddText = 430;
constexpr int kDateText = 431;
constexpr int kDetailText = 432;
constexpr int kResourceListCoreDeleteText = 113;
constexpr int kCancelText = 101;
constexpr int kSelectAllText = 126;
constexpr int kLoadingText = 109;
constexpr int kSubmittingText = 110;
constexpr int kNothingTickedText = 543;
constexpr int kConfirmDeleteText = 544;
constexpr int kResourceListCoreDoneText = 146;
constexpr int kResourceListCoreFailedText = 147;

const tagImgBtnFilename kResourceListCoreWorkButton{
    QStringLiteral("IDP_PNG_WORK_BTNON"), QStringLiteral("IDP_PNG_WORK_BTNDEF"), QStringLiteral("IDP_PNG_WORK_BTNDOWN"),
    QStringLiteral("IDP_PNG_WORK_BTNDISABLE")};
const tagImgBtnFilename kRedButton{
    QStringLiteral("IDB_PNG_TEMPLATE_REDBTNON"), QStringLiteral("IDB_PNG_TEMPLATE_REDBTNDEF"),
    QStringLiteral("IDB_PNG_TEMPLATE_REDBTNDOWN"), QStringLiteral("IDP_PNG_WORK_BTNDISABLE")};
const tagImgBtnFilename kRefresh{QStringLiteral("IDB_PNG_FRESHON"), QStringLiteral("IDB_PNG_FRESHDEF"),
                                 QStringLiteral("IDB_PNG_FRESHDOWN"), QString()};

QWidget* Bar(QWidget* parent, int height, const QColor& colour)
{
    auto* bar = new QWidget(parent);
    bar->setFixedHeight(height);
    // Without auto fill a plain child widget leaves its parent's background showing.
    bar->setAutoFillBackground(true);
    SetBackgroundColour(bar, colour);
    return bar;
}

WaitBoxRun WaitFor(int text)
{
    WaitBoxRun run;
    run.text = LoadResText(text);
    return run;
}

}  // namespace

TResourceListLayout TResourceListLayout::Frame()
{
    TResourceListLayout l;
    l.place = ResourceListPlace::Frame;
    l.pageSize = 30;
    l.back = Qt::white;
    l.headerBack = QColor(192, 197, 200);
    l.topHeight = 40;
    l.addAt = {12, 9};
    l.deleteAt = {96, 9};
    l.refreshSize = {26, 38};
    l.dateColumn = 200;
    l.pageBarX = 289;
    return l;
}

TResourceListLayout TResourceListLayout::Dialog()
{
    TResourceListLayout l;
    l.place = ResourceListPlace::Dialog;
    l.pageSize = 12;
    l.back = QColor(232, 232, 232);
    l.headerBack = QColor(192, 192, 192);
    l.topHeight = 42;
    l.addAt = {10, 10};
    l.deleteAt = {90, 10};
    l.refreshSize = {26, 40};
    l.dateColumn = 150;
    l.pageBarX = 220;
    // A value above zero pins the header separator here; otherwise PlaceHeader() derives its place
    // from the viewport's width.
    l.fixedSeparatorX = 498;
    return l;
}

TResourceListCore::TResourceListCore(const TResourceListLayout& layout, QWidget* parent)
    : QWidget(parent), layout_(layout)
{
    setFont(boxlook::YaHei(13));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The header labels have to exist before the list is wired up: the viewport filter and the
    // section signal below both lead to PlaceHeader(), which moves them.
    column->addWidget(BuildTopBar());
    column->addWidget(BuildHeader());

    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("ResourceList"));
    // Init() sets this name again once the kind is known.
    list_->setAccessibleName(KindName());
    list_->setColumnCount(2);
    list_->setHeaderHidden(true);
    list_->setRootIsDecorated(false);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The tree takes one row's height for all of them instead of measuring each, so the rows must
    // stay equally tall.
    list_->setUniformRowHeights(true);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont listFont = font();
    listFont.setPointSize(10);
    list_->setFont(listFont);
    // Though hidden, the tree's own header still decides the column widths: the date column is
    // fixed and the title takes the rest. PlaceHeader() does the same sum for the visible labels.
    list_->header()->setStretchLastSection(false);
    list_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    list_->header()->setSectionResizeMode(1, QHeaderView::Fixed);
    list_->header()->resizeSection(1, layout_.dateColumn);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The header's columns follow the viewport's width, which no signal reports.
    list_->viewport()->installEventFilter(this);
    // Connected all the time; ToggleRow() ignores the click outside delete mode.
    connect(list_, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { ToggleRow(list_->indexOfTopLevelItem(item)); });
    // The focus mark goes round the whole current row, but the tree repaints only the current
    // cell when the current row changes: the row it leaves and the row it takes repaint whole.
    connect(list_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& now, const QModelIndex& before) {
                for (const QModelIndex& row : {now, before}) {
                    if (!row.isValid())
                        continue;
                    const QRect cell = list_->visualRect(row);
                    list_->viewport()->update(QRect(0, cell.top(), list_->viewport()->width(), cell.height()));
                }
            });
    listState_ = new TListState(list_);
    // Repeats the request that failed. The page bar cannot supply its page, since FillList() has
    // set it back to 1 by then.
    connect(listState_, &TListState::RetryClicked, this, [this] { LoadPage(failedPage_, failedLike_); });
    column->addWidget(list_, 1);
    column->addWidget(BuildBottomBar());

    menu_ = new QMenu(this);
    QAction* detail = menu_->addAction(LoadResText(kDetailText));
    connect(detail, &QAction::triggered, this, &TResourceListCore::ViewDetailClick);
    connect(list_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QTreeWidgetItem* item = list_->itemAt(at);
        // There is no item below the last row, and ViewDetailClick() opens the selected current
        // row, so the menu appears only over a selected one.
        if (item && item->isSelected())
            menu_->popup(list_->viewport()->mapToGlobal(at));
    });
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { ViewDetailClick(); });
    // Enter opens the current row as a double click does.
    list_->installEventFilter(this);
    connect(list_->header(), &QHeaderView::sectionResized, this, [this] { PlaceHeader(); });
}

TResourceListCore::~TResourceListCore() = default;

// Builds a picture button with its text on a child label. The label is handed back through
// `caption` and belongs to the button, so it goes when the button goes and must not be deleted
// apart from it.
TImageButton* TResourceListCore::MakeButton(QWidget* parent, const QRect& geometry, bool red, QLabel** caption)
{
    auto* image = new TImageButton(red ? kRedButton : kResourceListCoreWorkButton, parent);
    image->setGeometry(geometry);
    image->SetScaled(true);
    *caption = new QLabel(image);
    (*caption)->setGeometry(image->rect());
    (*caption)->setAlignment(Qt::AlignCenter);
    SetTextColour(*caption, red ? QColor(Qt::white) : kButtonText);
    // The caption covers its picture: the button alone takes the mouse.
    (*caption)->setAttribute(Qt::WA_TransparentForMouseEvents);
    return image;
}

// The text sits on the child label, so the button has none of its own; the accessible name lets a
// screen reader announce it.
void TResourceListCore::SetCaption(TImageButton* image, QLabel* caption, const QString& text)
{
    caption->setText(text);
    image->setAccessibleName(text);
}

// `red` must match what MakeButton() was given, or the enabled caption takes the other button's
// colour.
void TResourceListCore::SetButtonEnabled(QWidget* image, QLabel* caption, bool enabled, bool red)
{
    image->setEnabled(enabled);
    caption->setEnabled(enabled);
    SetTextColour(caption, enabled ? (red ? QColor(Qt::white) : kButtonText) : kButtonOff);
}

QWidget* TResourceListCore::BuildTopBar()
{
    QWidget* bar = Bar(this, layout_.topHeight, layout_.back);
    addImage_ = MakeButton(bar, QRect(layout_.addAt, kButtonSize), false, &addCaption_);
    deleteImage_ = MakeButton(bar, QRect(layout_.deleteAt, kButtonSize), false, &deleteCaption_);
    SetCaption(addImage_, addCaption_, LoadResText(kAddText));
    SetCaption(deleteImage_, deleteCaption_, LoadResText(kResourceListCoreDeleteText));
    connect(addImage_, &QAbstractButton::clicked, this, [this] { AddClick(); });
    connect(deleteImage_, &QAbstractButton::clicked, this, [this] { DeleteModeClick(); });
    refresh_ = new TImageButton(kRefresh, bar);
    refresh_->setFixedSize(layout_.refreshSize);
    refresh_->setToolTip(LoadResText(128));
    connect(refresh_, &QAbstractButton::clicked, this, [this] { RefreshClick(); });
    // In a frame the button stays hidden until the frame's owner turns it on.
    refresh_->setVisible(layout_.place == ResourceListPlace::Dialog);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 15, 0);
    // The stretch pushes the refresh button to the right edge. Add and delete stay outside this
    // layout and keep their fixed places.
    row->addStretch(1);
    row->addWidget(refresh_, 0, Qt::AlignVCenter);
    return bar;
}

QWidget* TResourceListCore::BuildHeader()
{
    header_ = Bar(this, kResourceListCoreHeaderHeight, layout_.headerBack);
    headerKind_ = NewPlainLabel(header_);
    separator_ = new QLabel(QStringLiteral("|"), header_);
    headerDate_ = new QLabel(LoadResText(kDateText), header_);
    for (QLabel* l : {headerKind_, headerDate_})
        SetTextColour(l, kHeaderText);
    SetTextColour(separator_, kSeparator);
    for (QLabel* l : {headerKind_, separator_, headerDate_}) {
        l->setFixedHeight(kResourceListCoreHeaderHeight);
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    // Only this label has a constant place, and its text comes from Init(). PlaceHeader() moves
    // the other two.
    headerKind_->move(12, 0);
    return header_;
}

QWidget* TResourceListCore::BuildBottomBar()
{
    QWidget* bar = Bar(this, kResourceListCoreBottomHeight, layout_.back);
    selectAllImage_ = new TImageButton(bar);
    selectAllImage_->setGeometry(10, 15, 14, 14);
    selectAllImage_->setAccessibleName(LoadResText(kSelectAllText));
    ShowSelectAll();
    connect(selectAllImage_, &QAbstractButton::clicked, this, [this] { SelectAllClick(); });
    selectAllLabel_ = new TLinkLabel(LoadResText(kSelectAllText), bar);
    SetTextColour(selectAllLabel_, bar->palette().color(QPalette::WindowText));
    selectAllLabel_->SetHoverColour(bar->palette().color(QPalette::WindowText));
    // Sized before the steps below, which read its height and its right edge.
    selectAllLabel_->resize(selectAllLabel_->sizeHint());
    // The text keeps its place; the link's margin holds its focus frame.
    selectAllLabel_->move(26 - 2, 12 - (selectAllLabel_->height() - selectAllLabel_->fontMetrics().height()) / 2);
    connect(selectAllLabel_, &QAbstractButton::clicked, this, [this] { SelectAllClick(); });
    // The button starts at 80, or further right when the select-all text is long: a label whose
    // right edge is 90 puts it at 96.
    redImage_ =
        MakeButton(bar, QRect(QPoint(std::max(80, selectAllLabel_->geometry().right() + 8 - 2), 10), kButtonSize), true,
                   &redCaption_);
    SetCaption(redImage_, redCaption_, LoadResText(kResourceListCoreDeleteText));
    connect(redImage_, &QAbstractButton::clicked, this, [this] { DeleteTickedClick(); });
    pagebar_ = new Tfmpagebar(bar);
    pagebar_->PageSize = layout_.pageSize;
    pagebar_->setGeometry(layout_.pageBarX, 10, 206, 22);
    pagebar_->OnPageRequest = [this](int page) { LoadPage(page, QString()); };
    // These three belong to delete mode, and DeleteModeClick() shows and hides them together.
    for (QWidget* w : {static_cast<QWidget*>(selectAllImage_), static_cast<QWidget*>(selectAllLabel_),
                       static_cast<QWidget*>(redImage_)})
        w->hide();
    return bar;
}

QString TResourceListCore::KindName() const
{
    return resourcekind::KindName(restype_);
}

void TResourceListCore::Init(const OwnerRef& owner, int restype)
{
    owner_ = owner;
    restype_ = restype;
    // Only a group's level counts. For other owners it is cleared, so that neither
    // ResourceRights() nor the `manager` field in LoadPage() gets one.
    if (owner_.kind != resourcekind::kOwnerGroup)
        owner_.level = 0;
    // A view does not own its delegate, so the painter of an earlier Init() is deleted here before
    // the new one is set.
    delete painter_;
    painter_ = new TResourceRowPainter(restype_, list_);
    list_->setItemDelegate(painter_);
    headerKind_->setText(KindName());
    headerKind_->adjustSize();
    headerKind_->setFixedHeight(kResourceListCoreHeaderHeight);
    list_->setHeaderLabels({KindName(), LoadResText(kDateText)});
    list_->setAccessibleName(KindName());

    rights_ = ResourceRights(owner_, restype_, layout_.place);
    // Enabled and visible are separate rights: a button can be shown greyed out, so both are
    // applied.
    SetButtonEnabled(addImage_, addCaption_, rights_.addEnabled, false);
    addImage_->setVisible(rights_.addVisible);
    SetButtonEnabled(deleteImage_, deleteCaption_, rights_.deleteEnabled, false);
    deleteImage_->setVisible(rights_.deleteVisible);
    PlaceHeader();
}

void TResourceListCore::PlaceHeader()
{
    // Column 0 fills what the date column leaves of the viewport; the header view may not have
    // stretched it yet when the viewport reports its new size.
    const int firstColumn = list_->viewport()->width() - layout_.dateColumn;
    // With a viewport of 784 and a date column of 200, the title column is 584 wide and the
    // separator goes to 582.
    const int separatorX = layout_.fixedSeparatorX > 0 ? layout_.fixedSeparatorX : firstColumn - 2;
    // Only the width from adjustSize() is wanted; the height is set back to that of the bar.
    separator_->adjustSize();
    separator_->setFixedHeight(kResourceListCoreHeaderHeight);
    separator_->move(separatorX, 0);
    headerDate_->adjustSize();
    headerDate_->setFixedHeight(kResourceListCoreHeaderHeight);
    // right() is the last pixel inside the label, hence the 1; the 6 is the gap. A separator at
    // 582 that is 4 wide ends at 585, and the date starts at 592.
    headerDate_->move(separator_->geometry().right() + 1 + 6, 0);
}

bool TResourceListCore::Ticked(int row) const
{
    const QTreeWidgetItem* item = list_->topLevelItem(row);
    // A row outside the list has no item and counts as not ticked, as does a row that was never
    // given a tick value.
    return item && item->data(0, resourcerow::kTickedRole).toBool();
}

void TResourceListCore::LoadPage(int page, const QString& like)
{
    auto record = std::make_shared<tagEnumResource>();
    record->ownerId = owner_.id;
    record->restype = restype_;
    record->pageNo = page;
    record->pageSize = layout_.pageSize;
    record->like = like;
    record->ownerKind = owner_.kind;
    record->manager = owner_.level;
    auto thread = GroupOps::EnumResources(record);
    const bool ended = RunUnderWaitBox(this, waitBox_, thread, WaitFor(kLoadingText));
    const int outcome = thread->ResultCode();
    ReloginIfSessionExpired(outcome);
    std::vector<tagGroupEnumResourceParam> rows;
    // The result is read only when RunUnderWaitBox() returned true; otherwise `rows` stays empty
    // and ListReadOf() judges by `ended` and the code. The rows are moved out, so the record's own
    // entries must not be used after this.
    if (ended && record->result) {
        rows.reserve(record->result->size());
        for (auto& r : *record->result)
            rows.push_back(std::move(*r));
    }
    // Rows count as present only if both the list and the total say so, the same test FillList()
    // makes before it adds any.
    const ListRead read = ListReadOf(ended, outcome, !rows.empty() && record->total != 0);
    if (read == ListRead::Failed) {
        // The rows of another page under the failure could be ticked and deleted unseen.
        FillList({}, 1, 0);
        failedPage_ = page;
        failedLike_ = like;
    } else {
        FillList(std::move(rows), page, record->total);
    }
    listState_->Show(read, outcome, QString());
}

// Shows the message first and looks for an expired session second. LoadPage() does not come here,
// because it reports failures in the list itself.
void TResourceListCore::ShowFailure(int outcome)
{
    ShowInfoBox(this, QString(), ErrorCodeText(outcome), 0);
    ReloginIfSessionExpired(outcome);
}

void TResourceListCore::FillList(std::vector<tagGroupEnumResourceParam> rows, int page, int total)
{
    redCaption_->setText(LoadResText(kResourceListCoreDeleteText));
    // Fresh rows carry no ticks, so the red button goes back to its bare caption and is switched
    // off. Delete mode itself is left as it was.
    SetButtonEnabled(redImage_, redCaption_, false, true);
    list_->clear();
    if (!rows.empty() && total != 0) {
        // With 30 to a page, a total of 31 gives 2 pages, while 12 gives 1 without the division.
        const int pages = total < layout_.pageSize ? 1 : CeilDiv(total, layout_.pageSize);
        pagebar_->SetPageCount(pages);
        pagebar_->SetCurrentPage(page);
        // One insertion for every row: the list lays itself out once, not once for each row.
        QList<QTreeWidgetItem*> items;
        items.reserve(qsizetype(rows.size()));
        for (const tagGroupEnumResourceParam& r : rows)
            items.append(new TResourceItem(r));
        list_->addTopLevelItems(items);
    } else {
        pagebar_->SetPageCount(1);
        pagebar_->SetCurrentPage(1);
    }
    PlaceHeader();
}

void TResourceListCore::DeleteModeClick()
{
    // A disabled button sends no click, so this matters for calls that come from elsewhere.
    if (!deleteImage_->isEnabled())
        return;
    deleteMode_ = !deleteMode_;
    painter_->SetChecks(deleteMode_);
    SetCaption(deleteImage_, deleteCaption_, LoadResText(deleteMode_ ? kCancelText : kResourceListCoreDeleteText));
    for (QWidget* w : {static_cast<QWidget*>(selectAllImage_), static_cast<QWidget*>(selectAllLabel_),
                       static_cast<QWidget*>(redImage_)})
        w->setVisible(deleteMode_);
    if (deleteMode_) {
        selectAll_ = false;
        ShowSelectAll();
        // Ticks are cleared on entering delete mode, not on leaving it, so those of a cancelled
        // round stay in the items until the next one starts. The red button is updated after this
        // loop because it counts them.
        for (int i = 0; i < list_->topLevelItemCount(); ++i)
            list_->topLevelItem(i)->setData(0, resourcerow::kTickedRole, false);
        UpdateRedButton();
    }
    // Leaving delete mode changes no item, so nothing else here asks for the check boxes to be
    // painted away.
    list_->viewport()->update();
}

// Reaches only the rows of the page now loaded, since the list holds no others.
void TResourceListCore::SelectAllClick()
{
    if (!deleteMode_)
        return;
    selectAll_ = !selectAll_;
    ShowSelectAll();
    for (int i = 0; i < list_->topLevelItemCount(); ++i)
        list_->topLevelItem(i)->setData(0, resourcerow::kTickedRole, selectAll_);
    UpdateRedButton();
}

void TResourceListCore::ShowSelectAll()
{
    const QString box =
        selectAll_ ? QStringLiteral("IDP_PNG_QUOREL_CHECKBOXDOWN") : QStringLiteral("IDP_PNG_QUOREL_CHECKBOXDEF");
    // One picture serves three button states, so the box changes with `selectAll_` and not with
    // the mouse.
    selectAllImage_->SetPictures({box, box, box, {}, 0});
}

void TResourceListCore::ToggleRow(int row)
{
    // A click that matches no top-level item arrives as row -1, for which topLevelItem() gives
    // null; the test below then drops it.
    QTreeWidgetItem* item = list_->topLevelItem(row);
    if (!deleteMode_ || !item)
        return;
    item->setData(0, resourcerow::kTickedRole, !item->data(0, resourcerow::kTickedRole).toBool());
    UpdateRedButton();
}

// Counts the ticks afresh each time instead of keeping a running number that could drift from the
// items. Three ticked rows add " (3)" to the caption; none gives the bare caption and a disabled
// button.
void TResourceListCore::UpdateRedButton()
{
    int ticked = 0;
    for (int i = 0; i < list_->topLevelItemCount(); ++i)
        ticked += Ticked(i) ? 1 : 0;
    SetCaption(redImage_, redCaption_,
               ticked > 0 ? LoadResText(kResourceListCoreDeleteText) + QStringLiteral(" (%1)").arg(ticked)
                          : LoadResText(kResourceListCoreDeleteText));
    SetButtonEnabled(redImage_, redCaption_, ticked > 0, true);
}

void TResourceListCore::DeleteTickedClick()
{
    QStringList ids;
    for (int i = 0; i < list_->topLevelItemCount(); ++i)
        if (Ticked(i))
            ids.append(list_->topLevelItem(i)->data(0, resourcerow::kDatumIdRole).toString());
    // The red button is normally off with nothing ticked; this keeps an empty request from being
    // sent all the same.
    if (ids.isEmpty()) {
        ShowInfoBox(this, QString(), LoadResText(kNothingTickedText), 0);
        return;
    }
    // The confirm box is told whether one row or several would go, and a refusal leaves the ticks
    // in place.
    if (!ConfirmBox(this, LoadResText(kConfirmDeleteText), ids.size() > 1 ? TConfirmKind::Many : TConfirmKind::One))
        return;
    auto record = std::make_shared<tagDeleteResources>();
    record->ownerKind = owner_.kind;
    record->ids = ids;
    auto thread = GroupOps::DeleteResources(record);
    // The order of the test matters: `record->result` is read only after the wait has ended
    // properly, and 0 there means the delete failed. The list is not reloaded on failure, so the
    // ticks remain for another try.
    if (!RunUnderWaitBox(this, waitBox_, thread, WaitFor(kSubmittingText)) || record->result == 0) {
        ShowInfoBox(this, QString(), LoadResText(kResourceListCoreFailedText), 0);
        ReloginIfSessionExpired(thread->ResultCode());
        return;
    }
    ShowInfoBox(this, QString(), LoadResText(kResourceListCoreDoneText), 0);
    // Returns to page 1 because the current page may be gone: with 31 rows at 30 to a page,
    // deleting the one on page 2 leaves a single page.
    LoadPage(1, QString());
}

// Gives null only after the failure has been shown, so the caller can simply stop. On success the
// detail is moved out of the record and belongs to the caller.
std::unique_ptr<tagGroupGetResourceInfoParam> TResourceListCore::FetchDetail(const QString& datumid)
{
    auto record = std::make_shared<tagResourceInfo>();
    record->datumId = datumid;
    record->ownerKind = owner_.kind;
    auto thread = GroupOps::ResourceInfo(record);
    const bool ended = RunUnderWaitBox(this, waitBox_, thread, WaitFor(kLoadingText));
    const int outcome = thread->ResultCode();
    if (ended && outcome == 0 && record->result)
        return std::move(record->result);
    ShowFailure(outcome);
    return nullptr;
}

void TResourceListCore::ViewDetailClick()
{
    // The current row need not be selected, and only a row that is both is opened.
    QTreeWidgetItem* item = list_->currentItem();
    if (!item || !item->isSelected())
        return;
    // The id is copied out before the wait, and `item` is not touched after it, so a list refilled
    // in the meantime would do no harm here.
    const auto detail = FetchDetail(item->data(0, resourcerow::kDatumIdRole).toString());
    if (!detail)
        return;
    // `detail` is declared before the dialog and so outlives it.
    TfrmResourceDetail dialog(this, *detail);
    dialog.exec();
}

void TResourceListCore::AddClick()
{
    // Init() may have hidden or disabled the button according to the rights; a direct call has to
    // respect both.
    if (!addImage_->isEnabled() || !addImage_->isVisible())
        return;
    TfrmGroupAddRes compose(this, owner_.id, restype_, owner_.kind);
    if (compose.exec() != 1)
        return;
    // The list is loaded before any message about an unknown outcome, so the user can compare the
    // two.
    LoadPage(1, QString());
    if (compose.UnknownOutcome() != 0)
        ShowInfoBox(this, QString(), UnknownOutcomeText(true, compose.UnknownOutcome()), 0);
}

// Stays on the page shown, unlike add and delete, which go to page 1. After a failed load that
// page is 1.
void TResourceListCore::RefreshClick()
{
    LoadPage(pagebar_->CurrentPage(), QString());
}

bool TResourceListCore::eventFilter(QObject* obj, QEvent* e)
{
    // The resize is only observed: it is passed on below, so the viewport still handles it.
    if (list_ && obj == list_->viewport() && e->type() == QEvent::Resize)
        PlaceHeader();
    if (list_ && obj == list_ && e->type() == QEvent::KeyPress && IsEnterKey(static_cast<QKeyEvent*>(e))) {
        if (QTreeWidgetItem* item = list_->currentItem()) {
            // ViewDetailClick() ignores a current row that is not selected, so Enter selects it
            // first.
            item->setSelected(true);
            ViewDetailClick();
        }
        // Enter is consumed even when there is no current row, so the tree does not act on it as
        // well.
        return true;
    }
    return QWidget::eventFilter(obj, e);
}
