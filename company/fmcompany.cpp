/*
 * Shows the user's companies as a painted list on the left and the page of the chosen row on the
 * right. A load fills companies_, BuildRows turns it into model rows, and choosing a row builds
 * its frame on first use through MakeFrame; the frame then stays with the row until the row is
 * removed. Service calls wait, and the list can change during the wait, so methods that go on
 * after one look rows and companies up again by id. Mouse, keyboard and frame requests meet in
 * SelectRow, ClickSelectedRow and OnDefGroupRequest.
 */
#include "company/fmcompany.h"

#include "company/companyframes.h"
#include "company/companykinds.h"
#include "company/companylook.h"
#include "company/companyops.h"
#include "company/companyrowdelegate.h"
#include "company/companyrows.h"
#include "company/deptcardrows.h"
#include "company/fmdefgrouppanel.h"
#include "company/resources/groupresource.h"
#include "core/base/globals.h"
#include "core/base/log.h"
#include "core/net/serviceaddress.h"
#include "core/store/storeerror.h"
#include "core/store/unreadmarks.h"
#include "core/text/infobox.h"
#include "core/text/nothingtext.h"
#include "core/text/relogin.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "groups/resources/resourcekinds.h"
#include "records/mainwindowrecords.h"
#include "shell/areas/arearegistry.h"
#include "shell/areas/mainrequest.h"
#include "shell/base/imagebutton.h"
#include "shell/base/plainlabel.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/buttonlabel.h"
#include "shell/controls/controlcolours.h"
#include "shell/controls/hotrow.h"
#include "shell/controls/liststate.h"
#include "shell/controls/viewportclicks.h"
#include "shell/links/openorsay.h"
#include "shell/richtext/richediturl.h"
#include "shell/richtext/richtext.h"
#include "work/operations/groupops.h"
#include "work/operations/orgops.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {
constexpr int kCompanyTitleText = 772;
constexpr int kCompanyListName = 772;
constexpr int kCompanyRefreshHint = 859;
constexpr int kNewDiscussText = 801;
constexpr int kSendMessageText = 141;
constexpr int kNoCompanyText = 500;
constexpr int kNoCompanyTail = 5400;
constexpr int kChooseItemText = 5480;

constexpr int kLeftWidth = 300;
constexpr int kCompanyHeaderHeight = 41;
constexpr int kCompanyRefreshSize = 24;
constexpr int kRefreshMargin = 10;
constexpr int kCompanyBarHeight = 41;
constexpr QSize kNewDiscussSize{125, 26};
constexpr QPoint kNewDiscussAt{18, 8};
constexpr int kRightMinWidth = 200;

constexpr int kChatFixedGroup = 4;
constexpr int kChatDiscussionGroup = 3;
// Fixed-group rows past this kind have no notices of their own.
constexpr int kLastNoticeFixedGroup = 8;

const QColor kLeftColour{199, 201, 202};
const QColor kCompanyTitleColour = kLinkOnGreyColour;

// The rows every company starts with, in list order.
struct SectionRow {
    int kind;
    int text;
};
// With the company's own row each company takes seven rows, so a first company fills rows 0 to 6
// and the second starts at 7. The discussion header has to stay last: ToggleHeader inserts the
// groups right below it, and they must end where the next company begins.
constexpr SectionRow kSections[] = {
    {rowkind::kDirectory, 762}, {rowkind::kClientPool, 763}, {rowkind::kApprovals, 891},
    {rowkind::kNotices, 427},   {rowkind::kShares, 428},     {rowkind::kDiscussionHeader, 771},
};

// Tells which rows open a page of their own on the right. The company row and the discussion
// header are not among them, so SelectRow gives those a caption page instead.
bool HasFrameKind(int kind)
{
    switch (kind) {
    case rowkind::kDirectory:
    case rowkind::kClientPool:
    case rowkind::kApprovals:
    case rowkind::kNotices:
    case rowkind::kShares:
    case rowkind::kDiscussionGroup: return true;
    default: return rowkind::IsFixedGroup(kind);
    }
}

bool IsMarkRow(int kind)
{
    return kind == rowkind::kNotices || kind == rowkind::kShares;
}

// The row a kept mark lands on, and the mark it shows there.
struct MarkedRow {
    int kind = 0;
    int mark = rowmark::kNone;
};
// Serves as a filter too: a mark of any other kind gives nullopt, and KeptCompanyMarks leaves it
// out, so this page never clears marks that belong elsewhere.
std::optional<MarkedRow> RowOfMark(UnreadMarkKind kind)
{
    switch (kind) {
    case UnreadMarkKind::CompanyNotice: return MarkedRow{rowkind::kNotices, rowmark::kNotice};
    case UnreadMarkKind::CompanyShare: return MarkedRow{rowkind::kShares, rowmark::kShare};
    default: return std::nullopt;
    }
}

// The kept marks of the company notices and shares; none when the store cannot be read, so
// that the page shows what it can.
QList<tagUnreadMark> KeptCompanyMarks()
{
    QList<tagUnreadMark> marks;
    try {
        for (const tagUnreadMark& mark : DbUnreadMarks())
            if (RowOfMark(mark.kind))
                marks.append(mark);
    } catch (const TStoreError& e) {
        WriteLog(QStringLiteral("company page: the notice marks can't be read: %1").arg(QString::fromUtf8(e.what())));
    }
    return marks;
}

void ForgetMark(const tagUnreadMark& mark)
{
    try {
        DbUnreadMarkClear(mark);
    } catch (const TStoreError& e) {
        // Kept, the mark shows again at the next login: no news is lost for a store refusing.
        WriteLog(QStringLiteral("company page: a seen mark stays kept: %1").arg(QString::fromUtf8(e.what())));
    }
}

// Called with a company list read whole: the marks of a company the user no longer belongs
// to could never be seen.
void ForgetMarksOutside(const QList<tagEnumMyCompanyParam>& companies)
{
    // An empty list means the user is in no company, and every kept company mark is dropped. A
    // list that failed to load must therefore not be passed here.
    for (const tagUnreadMark& mark : KeptCompanyMarks()) {
        const bool member = std::any_of(companies.cbegin(), companies.cend(),
                                        [&mark](const tagEnumMyCompanyParam& c) { return c.companyid == mark.id; });
        if (!member)
            ForgetMark(mark);
    }
}

TCompanyRow NewRow(int kind, const QString& companyId, const QString& itemId, const QString& caption)
{
    TCompanyRow row;
    row.kind = kind;
    row.companyId = companyId;
    row.itemId = itemId;
    row.caption = caption;
    return row;
}

bool CanMessage(int kind)
{
    return rowkind::IsFixedGroup(kind) || kind == rowkind::kDiscussionGroup;
}

// Moves the groups out of the record, so its list can't be read a second time. A record without a
// list gives an empty result, the same as a company without groups.
QList<tagEnumGroupParam> GroupsOf(FacadeList<tagEnumGroupParam>& groups)
{
    QList<tagEnumGroupParam> out;
    if (groups) {
        for (auto& g : *groups)
            out.append(std::move(*g));
    }
    return out;
}
}  // namespace

TfmCompany::TfmCompany(QWidget* owner) : TfmBaseP(owner)
{
    setFont(boxlook::YaHei(13));
    layers_ = new QStackedLayout(this);
    layers_->setContentsMargins(0, 0, 0, 0);

    split_ = new QWidget(this);
    auto* splitLayout = new QHBoxLayout(split_);
    splitLayout->setContentsMargins(0, 0, 0, 0);
    splitLayout->setSpacing(0);

    leftPane_ = new QWidget(split_);
    leftPane_->setObjectName(QStringLiteral("LeftPane"));
    leftPane_->setFixedWidth(kLeftWidth);
    FillBackground(leftPane_, kLeftColour);
    auto* leftLayout = new QVBoxLayout(leftPane_);
    // The last pixel column stays uncovered: it is the separator line.
    leftLayout->setContentsMargins(0, 0, 1, 0);
    leftLayout->setSpacing(0);
    auto* header = new QWidget(leftPane_);
    header->setFixedHeight(kCompanyHeaderHeight);
    auto* headerLayout = new QHBoxLayout(header);
    // The left margin equals the button's width plus its right margin, 10 + 24 = 34 pixels, which
    // keeps the title centred in the pane although the button stands on one side only.
    headerLayout->setContentsMargins(kRefreshMargin + kCompanyRefreshSize, 0, kRefreshMargin, 0);
    titleLabel_ = new QLabel(LoadResText(kCompanyTitleText), header);
    titleLabel_->setObjectName(QStringLiteral("TitleLabel"));
    titleLabel_->setAlignment(Qt::AlignCenter);
    titleLabel_->setStyleSheet(QStringLiteral("color: %1;").arg(kCompanyTitleColour.name()));
    refreshButton_ = MakeRefreshButton(header);
    refreshButton_->setObjectName(QStringLiteral("RefreshButton"));
    refreshButton_->setFixedSize(kCompanyRefreshSize, kCompanyRefreshSize);
    refreshButton_->setToolTip(LoadResText(kCompanyRefreshHint));
    connect(refreshButton_, &QAbstractButton::clicked, this, [this] { RefreshClick(); });
    headerLayout->addWidget(titleLabel_, 1);
    headerLayout->addWidget(refreshButton_);
    leftLayout->addWidget(header);

    model_ = new TCompanyRowModel(this);
    delegate_ = new TCompanyRowDelegate(*model_, this);
    companyList_ = new QListView(leftPane_);
    companyList_->setObjectName(QStringLiteral("CompanyList"));
    companyList_->setAccessibleName(LoadResText(kCompanyListName));
    companyList_->setModel(model_);
    companyList_->setItemDelegate(delegate_);
    companyList_->setFrameShape(QFrame::NoFrame);
    companyList_->setSelectionMode(QAbstractItemView::SingleSelection);
    companyList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    companyList_->setUniformItemSizes(true);
    companyList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    companyList_->setContextMenuPolicy(Qt::CustomContextMenu);
    companyList_->setMouseTracking(true);
    companyListState_ = new TListState(companyList_);
    connect(companyListState_, &TListState::RetryClicked, this, &TfmCompany::LoadCompanies);
    // The last handler runs on the press and only raises a flag; the work of a click is done on
    // release, in ListReleased.
    new TViewportClicks(companyList_,
                        {[this](const QPoint& pos) { ListMouseMove(pos); }, [this] { ListMouseLeave(); },
                         [this](const QPoint& pos) { ListReleased(pos); }, [this](const QPoint&) { ListDoubleClick(); },
                         [this](const QPoint&) { leftDownOnList_ = true; }});
    companyList_->installEventFilter(this);
    hot_ = new THotRow(companyList_);
    // A list view paints its empty part in the Base colour: below the last row too.
    QPalette listPalette = companyList_->palette();
    listPalette.setColor(QPalette::Base, TCompanyRowDelegate::kListColour);
    companyList_->setPalette(listPalette);
    FillBackground(companyList_->viewport(), TCompanyRowDelegate::kListColour);
    leftLayout->addWidget(companyList_, 1);
    splitLayout->addWidget(leftPane_);

    rightPages_ = new QStackedWidget(split_);
    rightPages_->setObjectName(QStringLiteral("RightPages"));
    rightPages_->setMinimumWidth(kRightMinWidth);
    FillBackground(rightPages_, TCompanyRowDelegate::kListColour);
    captionPage_ = new QWidget(rightPages_);
    captionPage_->setObjectName(QStringLiteral("CaptionPage"));
    auto* captionLayout = new QVBoxLayout(captionPage_);
    captionLayout->setContentsMargins(0, 0, 0, 0);
    newDiscussBar_ = new QWidget(captionPage_);
    newDiscussBar_->setObjectName(QStringLiteral("NewDiscussBar"));
    newDiscussBar_->setFixedHeight(kCompanyBarHeight);
    newDiscuss_ = new TButtonLabel(newDiscussBar_);
    newDiscuss_->setObjectName(QStringLiteral("NewDiscussButton"));
    newDiscuss_->SetMinWidth(kNewDiscussSize.width());
    newDiscuss_->SetAutoSizeEx(true);
    newDiscuss_->setFixedHeight(kNewDiscussSize.height());
    newDiscuss_->SetCaption(LoadResText(kNewDiscussText));
    newDiscuss_->move(kNewDiscussAt);
    connect(newDiscuss_, &TButtonLabel::OnClick, this, &TfmCompany::NewDiscussionClick);
    newDiscussBar_->hide();
    captionLabel_ = NewPlainLabel(captionPage_);
    captionLabel_->setAlignment(Qt::AlignCenter);
    captionLabel_->setStyleSheet(QStringLiteral("color: %1;").arg(kSecondaryTextColour.name()));
    captionLayout->addWidget(newDiscussBar_);
    captionLayout->addWidget(captionLabel_, 1);
    rightPages_->addWidget(captionPage_);
    splitLayout->addWidget(rightPages_, 1);
    layers_->addWidget(split_);

    noCompanyPage_ = new QWidget(this);
    FillBackground(noCompanyPage_, TCompanyRowDelegate::kListColour);
    auto* noCompanyLayout = new QVBoxLayout(noCompanyPage_);
    noCompanyLayout->setContentsMargins(20, 50, 20, 0);
    noCompanyText_ = new TRichEditURL(noCompanyPage_);
    noCompanyText_->setObjectName(QStringLiteral("NoCompanyText"));
    noCompanyText_->setAccessibleName(titleLabel_->text());
    noCompanyText_->setFrameShape(QFrame::NoFrame);
    noCompanyText_->setReadOnly(true);
    noCompanyText_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    noCompanyLayout->addWidget(noCompanyText_);
    connect(noCompanyText_, &TRichEditURL::OnURLClick, this, &TfmCompany::NoCompanyLinkClick);
    layers_->addWidget(noCompanyPage_);
    layers_->setCurrentWidget(split_);

    rowMenu_ = new QMenu(this);
    rowMenu_->setObjectName(QStringLiteral("RowMenu"));
    QAction* sendMessage = rowMenu_->addAction(LoadResText(kSendMessageText));
    sendMessage->setObjectName(QStringLiteral("SendMessage"));
    connect(sendMessage, &QAction::triggered, this, &TfmCompany::SendMessageClick);
    // The kind is stored as the action's data because RowMenuPopup tells the entries apart by it:
    // the message entry has no data, which reads as 0.
    for (const int restype : {resourcekind::kNotice, resourcekind::kShare}) {
        QAction* item = rowMenu_->addAction(resourcekind::KindName(restype));
        item->setData(restype);
        item->setObjectName(restype == resourcekind::kNotice ? QStringLiteral("Notices") : QStringLiteral("Shares"));
        connect(item, &QAction::triggered, this, [this, restype] { ResourcesClick(restype); });
    }
    connect(companyList_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (RowMenuPopup())
            rowMenu_->popup(companyList_->viewport()->mapToGlobal(pos));
    });
    connect(companyList_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // While the left button is down, the new current row is only remembered and
                // ListReleased opens it, since opening may wait for the service. A change by the
                // keyboard or by setCurrentIndex opens the row at once. An invalid index, as when
                // the rows are removed, opens nothing.
                if (current.isValid() && leftDownOnList_)
                    pickedOnPress_ = current;
                else if (current.isValid())
                    SelectRow(current.row());
            });

    // The load waits for the service, so it starts from the event loop after 10 ms and not inside
    // the constructor, which lets the page be built and placed first.
    firstLoadTimer_ = new QTimer(this);
    firstLoadTimer_->setSingleShot(true);
    firstLoadTimer_->setInterval(10);
    connect(firstLoadTimer_, &QTimer::timeout, this, &TfmCompany::StartLoad);
    firstLoadTimer_->start();
}

TfmCompany::~TfmCompany() = default;

int TfmCompany::SelectedRow() const
{
    const QModelIndexList selected = companyList_->selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void TfmCompany::StartLoad()
{
    // A call that comes before the timer fires takes its place; without the stop the companies
    // would be loaded, and their rows appended, twice.
    firstLoadTimer_->stop();
    LoadCompanies();
}

// Reads the companies and ends in one of three states: rows, the text for a user without a
// company, or a failed list with Retry. Rows are appended to the model, so the rows of an earlier
// load have to be out of it before this runs, as RefreshClick sees to.
void TfmCompany::LoadCompanies()
{
    auto record = std::make_shared<tagEnumMyCompanies>();
    auto thread = OrgOps::EnumMyCompanies(record);
    QList<tagEnumMyCompanyParam> companies;
    const bool ran = RunCompanyOp(*this, thread);
    if (ran && record->result) {
        for (auto& c : *record->result)
            companies.append(std::move(*c));
    }
    // A company list that came back is shown even when a company's groups did not; the code
    // left is then the first failed read's, and it is still reported.
    const int code = thread->ResultCode();
    if (companies.isEmpty()) {
        // Companies that did not come are not "no company": the list says so, with Retry, and
        // shows no row of an earlier read.
        if (ListReadOf(ran, code, false) == ListRead::Failed) {
            // Showing an empty list also brings the split page back to the front, in case the text
            // for no company was on it; the failure is painted over the list, which lies on that
            // page.
            ShowCompanies({});
            companyListState_->ShowFailed(code);
            ReloginIfSessionExpired(code);
            return;
        }
        companyListState_->ShowRows();
        ShowNoCompanyText();
        // Reached only when the read did not fail, so the empty list is a true answer and the
        // marks left over belong to no company of the user.
        ForgetMarksOutside({});
        return;
    }
    companyListState_->ShowRows();
    ShowCompanies(std::move(companies));
    // After a partial failure the list may lack companies, and clearing marks by it could lose
    // news of a company the user still belongs to. Marks are dropped only when the code is 0.
    if (code != 0)
        ReportFailure(this, code);
    else
        ForgetMarksOutside(companies_);
}

void TfmCompany::ShowCompanies(QList<tagEnumMyCompanyParam> companies)
{
    companies_ = std::move(companies);
    // The member caches are keyed by company and group id and belong to the previous load; a new
    // load starts without them so that old members are not handed to new frames.
    fixedGroupMembers_.clear();
    layers_->setCurrentWidget(split_);
    BuildRows();
    // Until a row is chosen, the right side says what to choose rather than showing nothing.
    if (SelectedRow() < 0)
        ShowCaptionPage(false, LoadResText(kChooseItemText));
}

void TfmCompany::ShowNoCompanyText()
{
    layers_->setCurrentWidget(noCompanyPage_);
    // The service's web address is put between the two resource texts, so the link in the message
    // follows the configured service.
    SetRichText(noCompanyText_, NothingText(kNoCompanyText) + ServiceWebAddress() + LoadResText(kNoCompanyTail));
}

void TfmCompany::BuildRows()
{
    std::vector<TCompanyRow> rows;
    for (const tagEnumMyCompanyParam& c : companies_) {
        rows.push_back(NewRow(rowkind::kCompany, c.companyid, QString(), c.name));
        for (const SectionRow& s : kSections)
            rows.push_back(NewRow(s.kind, c.companyid, QString(), LoadResText(s.text)));
    }
    model_->Append(std::move(rows));
    // The kept marks go on after the rows exist, because they are placed by looking up the row of
    // their kind and company.
    ApplyNoticeShareFlags();
}

void TfmCompany::ApplyNoticeShareFlags()
{
    for (const tagUnreadMark& mark : KeptCompanyMarks()) {
        // KeptCompanyMarks returns only kinds that RowOfMark knows, so there is a value here each
        // time. A new kind has to be added in RowOfMark alone.
        const MarkedRow marked = *RowOfMark(mark.kind);
        const int row = model_->Find(marked.kind, mark.id);
        // A mark whose company has no row stays in the store untouched, and a row that already
        // shows the mark is not repainted.
        if (row < 0 || model_->Row(row)->mark == marked.mark)
            continue;
        model_->Row(row)->mark = marked.mark;
        model_->Changed(row);
    }
}

// The pointer leads into companies_ and holds only until that list is changed or replaced. Ask
// again after anything that waits for the service or runs a dialog.
tagEnumMyCompanyParam* TfmCompany::CompanyOf(const QString& companyId)
{
    for (tagEnumMyCompanyParam& c : companies_)
        if (c.companyid == companyId)
            return &c;
    return nullptr;
}

tagEnumGroupParam* TfmCompany::GroupOf(const QString& companyId, const QString& groupId)
{
    tagEnumMyCompanyParam* c = CompanyOf(companyId);
    if (!c)
        return nullptr;
    for (tagEnumGroupParam& g : c->companygroups)
        if (g.groupid == groupId)
            return &g;
    return nullptr;
}

// For callers that know only the group's id, such as a request from its panel. The first company
// that has the group wins; the result is as short-lived as that of CompanyOf.
tagEnumGroupParam* TfmCompany::GroupById(const QString& groupId)
{
    for (tagEnumMyCompanyParam& c : companies_)
        if (tagEnumGroupParam* g = GroupOf(c.companyid, groupId))
            return g;
    return nullptr;
}

void TfmCompany::ShowCaptionPage(bool bar, const QString& caption)
{
    newDiscussBar_->setVisible(bar);
    captionLabel_->setText(caption);
    rightPages_->setCurrentWidget(captionPage_);
}

// Brings up the right side for a row that became current. The discussion header gets the bar for a
// new discussion, a row without a page gets an empty caption, and the others get their frame,
// built on the first visit and reused later. Folding the header or refreshing the list throws
// frames away, so a later visit builds them anew.
void TfmCompany::SelectRow(int index)
{
    TCompanyRow* row = model_->Row(index);
    if (!row)
        return;
    if (row->kind == rowkind::kDiscussionHeader) {
        ShowCaptionPage(true, QString());
        return;
    }
    if (!HasFrameKind(row->kind)) {
        ShowCaptionPage(false, QString());
        return;
    }
    currentCompanyId_ = row->companyId;
    const bool fresh = !row->frame;
    if (fresh) {
        // Building may wait for the service, and the old row pointer may not outlive that.
        // MakeFrame returns where the row is now, and a negative index gives a null row, for which
        // there is nothing left to show.
        index = MakeFrame(*row);
        row = model_->Row(index);
        if (!row)
            return;
        // No frame could be made, so the row's caption stands in for it. A notice or share row
        // still loses its mark, since the user has visited it.
        if (!row->frame) {
            ShowCaptionPage(false, row->caption);
            if (IsMarkRow(row->kind))
                ClearMark(index);
            return;
        }
    }
    ShowFrameOf(*row);
    // A new frame has to be filled once, and a marked row has news that its existing frame lacks.
    // An unmarked row visited again shows the frame as it was, without another request.
    if (IsMarkRow(row->kind) && (fresh || row->mark > 0))
        ReloadMarked(index);
}

// Takes the mark off both the row and the store, so that it doesn't return at the next load. The
// index must be that of a notice or share row: the row isn't checked, and any kind but notices is
// cleared as shares.
void TfmCompany::ClearMark(int index)
{
    TCompanyRow* row = model_->Row(index);
    const UnreadMarkKind kind =
        row->kind == rowkind::kNotices ? UnreadMarkKind::CompanyNotice : UnreadMarkKind::CompanyShare;
    ForgetMark({kind, row->companyId});
    row->mark = rowmark::kNone;
    model_->Changed(index);
}

void TfmCompany::ReloadMarked(int index)
{
    ClearMark(index);
    const TCompanyRow* row = model_->Row(index);
    // The reload waits for the service and the rows may be rebuilt meanwhile, so the row is
    // done with before it starts.
    if (auto* frame = dynamic_cast<ICompanyRowFrame*>(row->frame.data()))
        frame->ReloadRow();
}

// Expects a row whose host exists, which holds once MakeFrame has set the frame, because the two
// are set together.
void TfmCompany::ShowFrameOf(TCompanyRow& row)
{
    newDiscussBar_->hide();
    rightPages_->setCurrentWidget(row.host);
}

// Builds the page of a row and returns the row's present index, whether or not a frame came of it;
// the caller checks the row's frame. A row that has gone meanwhile gives a negative index. The
// kind and ids are copied first because the reference points into the model, whose rows may be
// replaced while the frame is being made.
int TfmCompany::MakeFrame(const TCompanyRow& row)
{
    const int kind = row.kind;
    const QString companyId = row.companyId;
    const QString itemId = row.itemId;
    const auto rowNow = [&] { return model_->Find(kind, companyId, itemId); };
    const tagEnumMyCompanyParam* company = CompanyOf(companyId);
    if (!company)
        return rowNow();
    TCompanyFrameContext context{.kind = kind, .company = company};
    if (rowkind::IsFixedGroup(kind)) {
        for (const tagComFixgroupParam& f : company->fixgroups)
            if (f.groupid == itemId)
                context.fixedGroup = &f;
        // A group that is no longer among the company's data gets no frame, and SelectRow falls
        // back to the caption.
        if (!context.fixedGroup)
            return rowNow();
        // The cache is kept here and not in the frame, so folding the header, which destroys the
        // frame, keeps it: the next frame for the same group receives the same cache until
        // companies are loaded again.
        std::shared_ptr<TFixGroupCache>& cache = fixedGroupMembers_[companyId + QLatin1Char('/') + itemId];
        if (!cache)
            cache = std::make_shared<TFixGroupCache>();
        context.fixedGroupMembers = cache;
    } else if (kind == rowkind::kDiscussionGroup) {
        context.group = GroupOf(companyId, itemId);
        if (!context.group)
            return rowNow();
    }
    auto* host = new QWidget(rightPages_);
    // The host stays hidden until its frame is ready; a child of the visible stack could otherwise
    // appear half built while the maker waits.
    host->hide();
    auto* hostLayout = new QVBoxLayout(host);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    TfmBaseP* frame = MakeCompanyFrame(host, context);
    // A maker that loads waits for the service, and the rows may have been rebuilt meanwhile.
    const int index = rowNow();
    TCompanyRow* again = model_->Row(index);
    // Three cases drop the new host: no frame was made, the row has gone, or another call gave the
    // row a frame during the wait. The first frame set is kept, so a row never owns two.
    if (!frame || !again || again->frame) {
        host->deleteLater();
        return index;
    }
    hostLayout->addWidget(frame);
    // The page's own OnRequest is read when the request arrives, not copied now, so a handler set
    // or replaced later still receives requests from frames built earlier.
    frame->OnRequest = [this](TFrameRequest& request) {
        if (OnRequest)
            OnRequest(request);
    };
    if (kind == rowkind::kDiscussionGroup) {
        // Binds the group's id, not the row's index, because rows above may be folded or opened
        // while the panel lives.
        frame->OnRequestText = [this, groupId = itemId](const TFrameTextRequest& request) {
            if (const std::optional<DefGroupRequest> kind = request.kind.As<DefGroupRequest>())
                OnDefGroupRequest(*kind, groupId, request.text);
        };
    }
    rightPages_->addWidget(host);
    host->show();
    again->host = host;
    again->frame = frame;
    return index;
}

// Expects rows already taken out of the model, so that nothing can find a frame that is about to
// go. Rows never visited have no host and are skipped.
void TfmCompany::DestroyFrames(std::vector<TCompanyRow> rows)
{
    for (TCompanyRow& row : rows) {
        if (!row.host)
            continue;
        // The caption page is chosen first; otherwise removing the current page would let the
        // stack pick some other page to show.
        if (rightPages_->currentWidget() == row.host)
            rightPages_->setCurrentWidget(captionPage_);
        rightPages_->removeWidget(row.host);
        row.host->hide();
        // The frame may be the one whose request removed its row: it dies once its handler
        // has returned.
        row.host->deleteLater();
    }
}

// Opens or folds the groups below a discussion header. Opening reads the company's groups first if
// they are still unread, and folding removes the rows together with their frames.
void TfmCompany::ToggleHeader(int header)
{
    TCompanyRow* row = model_->Row(header);
    if (!row)
        return;
    if (!row->expanded && !GroupsRead(row->companyId)) {
        // The load read the groups of the first companies only, or failed for this one.
        const QString companyId = row->companyId;
        ReadGroupsOf(companyId);
        // The rows may have been rebuilt while the read waited.
        header = model_->Find(rowkind::kDiscussionHeader, companyId);
        row = model_->Row(header);
        // During the wait the header may have gone, or another call may have opened it; toggling
        // an open one would fold it again. If the read merely failed, the header still opens with
        // the groups that are known.
        if (!row || row->expanded)
            return;
    }
    row->expanded = !row->expanded;
    model_->Changed(header);
    const tagEnumMyCompanyParam* company = CompanyOf(row->companyId);
    if (!company)
        return;
    if (!row->expanded) {
        int count = 0;
        // Counts the group rows that follow. With the header at row 6, groups at 7 and 8 and the
        // next company at 9, the count goes to 1, then 2, and row 9 ends it through its other
        // company id. Take(7, 2) then removes just the groups. Past the last row, Row gives null
        // and ends the loop as well.
        for (const TCompanyRow* r = model_->Row(header + 1); r && r->companyId == company->companyid
             && (rowkind::IsFixedGroup(r->kind) || r->kind == rowkind::kDiscussionGroup
                 || r->kind == rowkind::kUnknownFixedGroup);
             r = model_->Row(header + 1 + count))
            ++count;
        DestroyFrames(model_->Take(header + 1, count));
        return;
    }
    std::vector<TCompanyRow> rows;
    // Fixed groups come before discussion groups, and both are rebuilt from companies_ each time
    // the header opens, so a changed group list shows up only after a fold and a new opening.
    for (const tagComFixgroupParam& f : company->fixgroups)
        rows.push_back(NewRow(FixGroupRowKind(f.grouptype), company->companyid, f.groupid, DeptScopeText(f.grouptype)));
    for (const tagEnumGroupParam& g : company->companygroups) {
        rows.push_back(NewRow(rowkind::kDiscussionGroup, company->companyid, g.groupid, g.groupname));
        // Level 10 and above gives the administrator icon, level 9 does not. The flag decides
        // whether a click on the icon or a key on the row opens the group's information.
        rows.back().administered = g.memlevel > 9;
    }
    model_->Insert(header + 1, std::move(rows));
}

int TfmCompany::RowAt(const QPoint& pos) const
{
    const QModelIndex index = companyList_->indexAt(pos);
    return index.isValid() ? index.row() : -1;
}

// The icon box is derived from the row's current rectangle on screen, so the test stays right when
// the list is scrolled. A negative row gives false, which lets callers pass RowAt's result
// unchecked.
bool TfmCompany::InAdminIcon(int row, const QPoint& pos) const
{
    const TCompanyRow* r = model_->Row(row);
    if (!r || r->kind != rowkind::kDiscussionGroup || !r->administered)
        return false;
    return TCompanyRowDelegate::AdminIconBox(companyList_->visualRect(model_->index(row))).contains(pos);
}

void TfmCompany::ListReleased(const QPoint& pos)
{
    leftDownOnList_ = false;
    // The remembered row is cleared before it is opened, so a nested release can't open it twice.
    // Being a persistent index it follows its row when others are inserted or removed, and turns
    // invalid if the row goes.
    if (const QPersistentModelIndex picked = std::exchange(pickedOnPress_, {}); picked.isValid())
        SelectRow(picked.row());
    // Comes second because the click acts on a row that is already open. Clicking an unselected
    // marked notice row reloads it in SelectRow, which sets its mark to none; the click then finds
    // no mark and doesn't reload again.
    ListClick(pos);
}

void TfmCompany::ListClick(const QPoint& pos)
{
    const int under = RowAt(pos);
    ClickSelectedRow(under >= 0 && InAdminIcon(under, pos));
}

// Acts on the selected row, not on the one under the mouse, so that eventFilter can use it for
// keys. SelectRow runs only when the current row changes; clicks on a row already selected have
// their effect here, such as folding a header or fetching fresh notices.
void TfmCompany::ClickSelectedRow(bool onAdminIcon)
{
    const int selected = SelectedRow();
    TCompanyRow* row = model_->Row(selected);
    if (!row) {
        ShowCaptionPage(false, QString());
        return;
    }
    if (row->kind == rowkind::kDiscussionHeader) {
        ToggleHeader(selected);
    } else if (IsMarkRow(row->kind)) {
        if (row->mark > 0)
            currentCompanyId_ = row->companyId;
        // Without a frame there is nothing to reload, so the click only clears the mark.
        if (row->mark > 0 && row->frame) {
            ShowFrameOf(*row);
            ReloadMarked(selected);
        } else {
            ClearMark(selected);
        }
    } else if (row->kind == rowkind::kDiscussionGroup && row->administered && onAdminIcon) {
        ShowDefGroupInfo(row->itemId);
    }
}

void TfmCompany::ListDoubleClick()
{
    const TCompanyRow* row = model_->Row(SelectedRow());
    if (row && CanMessage(row->kind))
        SendMessageClick();
}

// Keeps the hot row, the delegate's painting and the cursor in step. Only the administrator icon
// gives the hand cursor; -1 means that no row is hot, and no spot can be either.
void TfmCompany::SetHot(int row, bool inIcon)
{
    const bool spot = row >= 0 && inIcon;
    hot_->Set(model_->index(row), spot);
    delegate_->SetHot(row, spot);
    companyList_->viewport()->setCursor(spot ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TfmCompany::ListMouseMove(const QPoint& pos)
{
    const int row = RowAt(pos);
    SetHot(row, InAdminIcon(row, pos));
}

void TfmCompany::ListMouseLeave()
{
    SetHot(-1, false);
}

// Sets which entries the menu shows for the selected row and tells whether there are any; when it
// returns false, the caller opens no empty menu.
bool TfmCompany::RowMenuPopup()
{
    const TCompanyRow* row = model_->Row(SelectedRow());
    const bool message = row && CanMessage(row->kind);
    const bool resources = row && ResourceOwnerOf(*row).has_value();
    for (QAction* a : rowMenu_->actions())
        a->setVisible(a->data().toInt() == 0 ? message : resources);
    return message || resources;
}

// Names the owner whose notices and shares can be listed: the company, a discussion group or a
// fixed group. Nullopt hides these entries in the menu, and ResourcesClick asks again because the
// selection may have changed while the menu was open.
std::optional<OwnerRef> TfmCompany::ResourceOwnerOf(const TCompanyRow& row)
{
    tagEnumMyCompanyParam* company = CompanyOf(row.companyId);
    if (!company)
        return std::nullopt;
    if (row.kind == rowkind::kCompany)
        return OwnerOfCompany(*company);
    if (row.kind == rowkind::kDiscussionGroup) {
        if (const tagEnumGroupParam* group = GroupOf(row.companyId, row.itemId))
            return OwnerOfGroup(*group);
        return std::nullopt;
    }
    // The row kind limits the search to fixed groups up to kind 8, and within these the user's
    // role in the group has a say as well.
    if (row.kind >= rowkind::kFirstFixedGroup && row.kind <= kLastNoticeFixedGroup) {
        for (const tagComFixgroupParam& f : company->fixgroups)
            if (f.groupid == row.itemId && FixGroupHasNotices(f.grouptype, f.role))
                return OwnerOfFixedGroup(f);
    }
    return std::nullopt;
}

// The owner is a value of its own, so the dialog can run for long without relying on the row it
// came from.
void TfmCompany::ResourcesClick(int restype)
{
    const TCompanyRow* row = model_->Row(SelectedRow());
    const std::optional<OwnerRef> owner = row ? ResourceOwnerOf(*row) : std::nullopt;
    if (!owner)
        return;
    TfrmGroupResource dialog(this, *owner, restype);
    dialog.exec();
}

// Fills the chat's address from the row and raises it as a request, so the chat itself is opened
// outside this page. A discussion group goes by its name, with the row's caption as a fallback; a
// fixed group goes by the text of its type, which is sent along as deptScope.
void TfmCompany::SendMessageClick()
{
    const TCompanyRow* row = model_->Row(SelectedRow());
    if (!row || !CanMessage(row->kind))
        return;
    auto chat = std::make_unique<tagOneSendMsgParam>();
    chat->peerId = row->itemId;
    if (row->kind == rowkind::kDiscussionGroup) {
        const tagEnumGroupParam* group = GroupOf(row->companyId, row->itemId);
        chat->displayName = group ? group->groupname : row->caption;
        chat->chatKind = kChatDiscussionGroup;
    } else {
        int grouptype = 0;
        if (const tagEnumMyCompanyParam* c = CompanyOf(row->companyId))
            for (const tagComFixgroupParam& f : c->fixgroups)
                if (f.groupid == row->itemId)
                    grouptype = f.grouptype;
        chat->displayName = DeptScopeText(grouptype);
        chat->deptScope = grouptype;
        chat->chatKind = kChatFixedGroup;
    }
    RaiseRequest(MainRequest::OpenChat, this, std::move(chat));
}

// An unknown company counts as read, so ToggleHeader doesn't ask the service for a company that is
// no longer in the list.
bool TfmCompany::GroupsRead(const QString& companyId)
{
    const tagEnumMyCompanyParam* company = CompanyOf(companyId);
    return !company || company->groupsRead;
}

void TfmCompany::ReadGroupsOf(const QString& companyId)
{
    const auto groups = LoadCompanyGroups(companyId);
    tagEnumMyCompanyParam* company = CompanyOf(companyId);
    // A failed read leaves groupsRead false, so the next opening of the header tries again.
    if (!company || !groups)
        return;
    company->companygroups = *groups;
    company->groupsRead = true;
}

// Reports a failure to the user itself and returns nullopt, so callers need no message of their
// own. An empty list is a success: the company has no discussion groups.
std::optional<QList<tagEnumGroupParam>> TfmCompany::LoadCompanyGroups(const QString& companyId)
{
    auto record = std::make_shared<tagEnumCompanyGroups>();
    record->companyId = companyId;
    auto thread = OrgOps::EnumCompanyGroups(record);
    if (!RunCompanyOp(*this, thread) || thread->ResultCode() != 0) {
        ReportFailure(this, thread->ResultCode());
        return std::nullopt;
    }
    return GroupsOf(record->result);
}

void TfmCompany::ReloadCompanyGroups(const QString& companyId)
{
    const int header = model_->Find(rowkind::kDiscussionHeader, companyId);
    if (header < 0)
        return;
    // Moves the selection off the group row that is about to go. This also runs SelectRow for the
    // header, so the right side shows the bar for a new discussion and not the page of a lost
    // group.
    companyList_->setCurrentIndex(model_->index(header));
    // Folded before the read, so that the frames of the old rows are gone and the later opening
    // builds its rows from the new groups.
    if (model_->Row(header)->expanded)
        ToggleHeader(header);
    const auto groups = LoadCompanyGroups(companyId);
    // The list may have changed while the wait box ran.
    tagEnumMyCompanyParam* company = CompanyOf(companyId);
    const int again = model_->Find(rowkind::kDiscussionHeader, companyId);
    if (!company || again < 0)
        return;
    // Read just now, whatever came: a failure was told, and the header opens on the fixed
    // groups alone.
    company->companygroups = groups.value_or(QList<tagEnumGroupParam>());
    company->groupsRead = true;
    // The wait may have let someone open the header already; a second toggle would close it.
    if (!model_->Row(again)->expanded)
        ToggleHeader(again);
}

// Handles what a discussion group's panel, or its information dialog, reports about the group. The
// text matters for GroupChanged alone, where it is the new name and an empty one keeps the old.
void TfmCompany::OnDefGroupRequest(DefGroupRequest kind, const QString& groupId, const QString& text)
{
    switch (kind) {
    case DefGroupRequest::GroupGone: {
        QString companyId;
        for (const tagEnumMyCompanyParam& c : companies_)
            if (GroupOf(c.companyid, groupId))
                companyId = c.companyid;
        if (companyId.isEmpty())
            return;
        // The request comes from the panel that the reload removes.
        QMetaObject::invokeMethod(
            this, [this, companyId] { ReloadCompanyGroups(companyId); }, Qt::QueuedConnection);
        break;
    }
    case DefGroupRequest::SendMessage: SendMessageClick(); break;
    case DefGroupRequest::GroupChanged: {
        tagEnumGroupParam* group = GroupById(groupId);
        if (!group)
            return;
        // The stored group is updated before the rows, because a header folded and opened again
        // takes its captions from there.
        if (!text.isEmpty())
            group->groupname = text;
        for (int i = 0; i < model_->Count(); ++i) {
            TCompanyRow* row = model_->Row(i);
            if (row->kind == rowkind::kDiscussionGroup && row->itemId == groupId) {
                row->caption = group->groupname;
                model_->Changed(i);
            }
        }
        break;
    }
    }
}

// The id is taken by value on purpose: the caller passes a field of a model row, and that row may
// be removed while the service is asked or the dialog is open.
void TfmCompany::ShowDefGroupInfo(QString groupId)
{
    auto record = std::make_shared<tagGroupInfo>();
    record->groupId = groupId;
    auto thread = GroupOps::GroupInfo(record);
    std::unique_ptr<tagEnumGroupParam> info;
    if (RunCompanyOp(*this, thread))
        info = std::move(record->result);
    if (!info) {
        ReportFailure(this, thread->ResultCode());
        return;
    }
    tagEnumGroupParam* group = GroupById(groupId);
    if (!group)
        return;
    // Only these four fields are refreshed from the service; the rest, such as the user's level in
    // the group, stay as the company list gave them.
    group->groupname = info->groupname;
    group->groupremark = info->groupremark;
    group->grouplogo = info->grouplogo;
    group->memcount = info->memcount;
    // The dialog edits a copy, because the group's place in companies_ may be gone or moved by the
    // time it closes. The fields are then copied back to the group found again by its id.
    tagEnumGroupParam shown = *group;
    ShowDefGroupInfoDialog(this, shown);
    // The group may be gone once the dialog has closed.
    if (tagEnumGroupParam* after = GroupById(groupId)) {
        after->groupname = shown.groupname;
        after->groupremark = shown.groupremark;
        after->grouplogo = shown.grouplogo;
        // Reuses the path of a change reported by the panel, which brings the row's caption up to
        // date.
        OnDefGroupRequest(DefGroupRequest::GroupChanged, groupId, shown.groupname);
    }
}

void TfmCompany::NewDiscussionClick()
{
    const TCompanyRow* row = model_->Row(SelectedRow());
    if (!row || row->kind != rowkind::kDiscussionHeader)
        return;
    const QString companyId = row->companyId;
    const int created = ShowCreateDefGroupDialog(this, companyId);
    // The dialog's result has three meanings: 1 is a group created, an unknown outcome may be one,
    // and anything else ends here. The first two both read the groups again, so the user can see
    // whether the new group is there.
    const int unknown = IsOutcomeUnknown(created) ? created : 0;
    if (created != 1 && unknown == 0)
        return;
    // The page may be destroyed while the groups are read, and the pointer then turns null;
    // without the check the message box would get a dead parent.
    const QPointer<TfmCompany> self(this);
    const bool reread = ShowNewDiscussionGroups(companyId);
    // Another try could make the group twice: the user learns so over the groups read again.
    if (self && unknown != 0)
        ShowInfoBox(this, QString(), UnknownOutcomeText(reread, unknown), 0);
}

// Opens the header on a newly read group list and tells whether the read succeeded, which
// NewDiscussionClick needs for the wording of its message. False also covers a company that left
// the list during the wait.
bool TfmCompany::ShowNewDiscussionGroups(const QString& companyId)
{
    const int header = model_->Find(rowkind::kDiscussionHeader, companyId);
    if (header >= 0 && model_->Row(header)->expanded)
        ToggleHeader(header);
    const auto groups = LoadCompanyGroups(companyId);
    tagEnumMyCompanyParam* company = CompanyOf(companyId);
    const int again = model_->Find(rowkind::kDiscussionHeader, companyId);
    if (!company || again < 0)
        return false;
    company->companygroups = groups.value_or(QList<tagEnumGroupParam>());
    company->groupsRead = true;
    if (!model_->Row(again)->expanded)
        ToggleHeader(again);
    return groups.has_value();
}

void TfmCompany::RefreshClick()
{
    // The rows leave the model before their frames are destroyed, and the company data they were
    // built from is cleared afterwards. LoadCompanies then appends to an empty model, and a failed
    // load has no old rows to show.
    DestroyFrames(model_->TakeAll());
    SetHot(-1, false);
    ShowCaptionPage(false, QString());
    companies_.clear();
    currentCompanyId_.clear();
    LoadCompanies();
}

void TfmCompany::NoCompanyLinkClick(const QString& url)
{
    OpenLinkOrSay(this, url);
    // Puts the cursor back without a selection, so no part of the text stays highlighted after the
    // click on the link.
    QTextCursor cursor = noCompanyText_->textCursor();
    cursor.clearSelection();
    noCompanyText_->setTextCursor(cursor);
}

// The rows are painted by a delegate, not buttons: Space or Enter on the selected row does what
// a click on it does, the administrator icon of a group included (the keyboard has no spot to
// aim at). QListView::activated would not do: some styles raise it on a single click.
bool TfmCompany::eventFilter(QObject* obj, QEvent* e)
{
    if (obj == companyList_ && e->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(e);
        // Enter on the number pad carries the keypad modifier, so that one is ignored. With Ctrl,
        // Shift or Alt held, the key is not plain and goes on to the list.
        const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        const bool press =
            plain && (key->key() == Qt::Key_Space || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter);
        if (press && SelectedRow() >= 0) {
            ClickSelectedRow(true);
            // The key is consumed here, so the list view doesn't handle it a second time. Without
            // a selected row it passes through to the base class.
            return true;
        }
    }
    return TfmBaseP::eventFilter(obj, e);
}

void RegisterCompanyArea()
{
    // Registering makes no page; each page the factory makes starts its own first load through its
    // timer.
    RegisterAreaFactory(area::kCompany, [](QWidget* owner) -> TfmBaseP* { return new TfmCompany(owner); });
}
