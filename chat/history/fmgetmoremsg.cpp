/*
 * Shows a conversation's stored history page by page and saves its attachments. The page number,
 * the range and the front entry of the size list are the whole paging state, and QueryPage turns
 * them into one worker query that it waits for. Changes of size or range go back to page 1 through
 * a short timer, while the arrows query directly and undo their step when nothing comes. Rows that
 * arrive go to the page writer, whose link records turn a click into a download. A download
 * reports back through Dispatch, matched by a serial number. SetChat has to run before the timer
 * fires, since the first query reads the chat id.
 */
#include "chat/history/fmgetmoremsg.h"

#include "chat/history/historylinks.h"
#include "chat/history/historypagewriter.h"
#include "chat/richtext/chatfilelines.h"
#include "core/base/downloadname.h"
#include "core/base/globals.h"
#include "core/seams/prompter.h"
#include "core/text/infobox.h"
#include "core/text/restext.h"
#include "shell/controls/buttonlabel.h"
#include "shell/controls/controlcolours.h"
#include "shell/controls/linklabel.h"
#include "shell/controls/liststate.h"
#include "shell/links/safelink.h"
#include "shell/richtext/richediturl.h"
#include "work/facades/chatconnection.h"
#include "work/workers/historydownthread.h"

#include <QDateEdit>
#include <QFileInfo>
#include <QHideEvent>
#include <QLabel>

#include <algorithm>
#include <functional>
#include <iterator>

namespace {

constexpr int kTopHeight = 46;
constexpr int kBottomHeight = 47;
constexpr int kViewMargin = 10;
constexpr int kArrowSize = 22;
constexpr int kSizeLabel = 28;
constexpr int kLoadDelayMs = 10;
// The number of entries sets the width of the size panel, and kDefaultPageSize has to be one of
// them: SelectPageSize ignores a size it can't find, which would leave the labels without
// positions and colours.
constexpr int kPageSizes[] = {10, 15, 20, 30, 50, 100};
constexpr int kDefaultPageSize = 10;

constexpr QColor kBottomColour{212, 215, 212};
constexpr QColor kArrowColour = kLinkTextColour;
constexpr QColor kArrowDisabledColour{160, 160, 160};
constexpr QColor kChosenColour{198, 198, 198};
constexpr QColor kSizeColour{236, 236, 236};
constexpr QColor kSizeFrame{153, 153, 153};

// Numbers handed to LoadResText for the window's texts and accessible names.
constexpr int kSubmittingText = 110;
constexpr int kDownloadingText = 145;
constexpr int kHistoryViewName = 5299;
constexpr int kStartDateName = 5296;
constexpr int kEndDateName = 5295;
constexpr int kOverwriteText = 531;
constexpr int kDownloadedText = 647;
constexpr int kDownloadFailedText = 648;
constexpr int kAllFilesText = 703;
constexpr int kTitleText = 887;
constexpr int kPerPageText = 890;
constexpr int kQueryText = 943;
constexpr int kDateText = 944;

QFont ArrowFont()
{
    QFont f(QStringLiteral("微软雅黑"));
    f.setPixelSize(16);
    f.setBold(true);
    return f;
}

// Takes groupRows before personRows, the same choice HistoryPageRows makes, so the count that
// steers the arrows agrees with the rows written. An answer with neither list counts as 0.
int RowCount(const tagHistoryQueryParam& page)
{
    if (page.groupRows)
        return int(page.groupRows->size());
    return page.personRows ? int(page.personRows->size()) : 0;
}

}  // namespace

TfmGetMoreMsg::TfmGetMoreMsg(QWidget* owner) : TBaseForm(owner)
{
    resize(kWidth, kHeight);
    SetTitle(LoadResText(kTitleText));
    setWindowTitle(LoadResText(kTitleText));

    // The white the view's margin and the date bar stand on.
    auto* background = new QFrame(this);
    background->setObjectName(QStringLiteral("Background"));
    background->setGeometry(0, 0, kWidth, kHeight - kBottomHeight);
    background->setAutoFillBackground(true);
    QPalette white = background->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    background->setPalette(white);

    BuildTop();

    pageView_ = new TRichEditURL(this);
    pageView_->setObjectName(QStringLiteral("PageView"));
    // Starts 10 pixels in and runs to the right edge, so the white margin is on the left only. The
    // height is 550 - 46 - 47 = 457.
    pageView_->setGeometry(kViewMargin, kTopHeight, kWidth - kViewMargin, kHeight - kTopHeight - kBottomHeight);
    pageView_->setReadOnly(true);
    pageView_->setAccessibleName(LoadResText(kHistoryViewName));
    pageView_->setFrameShape(QFrame::NoFrame);
    pageWriter_ = new THistoryPageWriter(pageView_, this);
    pageState_ = new TListState(pageView_);
    connect(pageState_, &TListState::RetryClicked, this, [this] {
        // Null until a query has failed; QueryPage then stores the method that asked, so Retry
        // repeats that same step.
        if (retry_)
            std::invoke(retry_, this);
    });
    pageView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette paper = pageView_->palette();
    paper.setColor(QPalette::Base, Qt::white);
    pageView_->setPalette(paper);
    QFont song(QStringLiteral("宋体"));
    song.setPixelSize(13);
    pageView_->setFont(song);
    connect(pageView_, &TRichEditURL::OnURLClick, this, [](const QString& url) { OpenHistoryLink(url); });
    // Gives a link's target after the same fragment cut that OpenHistoryLink makes.
    pageView_->SetLinkTarget([](const QString& link) {
        return SafeLinkUrl(CutServiceLinkFragment(link, ServiceWebDomains())).toString(QUrl::FullyEncoded);
    });
    connect(pageView_, &TRichEditURL::OnActionClick, this, &TfmGetMoreMsg::OnActionClick);

    BuildBottom();

    const QDate today = QDate::currentDate();
    // The first load covers today alone, which is also what both pickers start with.
    range_ = HistoryRange(today, today);
    SelectPageSize(kDefaultPageSize);
    previousArrow_->setEnabled(false);
    ShowPageNumber();

    loadTimer_.setSingleShot(true);
    loadTimer_.setInterval(kLoadDelayMs);
    connect(&loadTimer_, &QTimer::timeout, this, &TfmGetMoreMsg::LoadFirstPage);
    // The timeout can't be delivered before control is back in the event loop, which leaves the
    // code that made the dialog room to call SetChat.
    loadTimer_.start();
}

TfmGetMoreMsg::~TfmGetMoreMsg()
{
    // A download can still be running when the window goes away during its wait; its report would
    // have no form left to reach.
    if (download_)
        download_->Cancel();
}

// Lays the bar out from left to right, each control placed from the right edge of the one before,
// so a longer date text pushes the rest along.
void TfmGetMoreMsg::BuildTop()
{
    auto* dateBar = new QFrame(this);
    dateBar->setObjectName(QStringLiteral("DateBar"));
    dateBar->setGeometry(0, 0, kWidth, kTopHeight);
    dateBar->setAutoFillBackground(true);
    QPalette white = dateBar->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    dateBar->setPalette(white);

    auto* dateLabel = new QLabel(LoadResText(kDateText), dateBar);
    dateLabel->setObjectName(QStringLiteral("DateLabel"));
    dateLabel->adjustSize();
    dateLabel->move(kViewMargin, (kTopHeight - dateLabel->height()) / 2);

    const QDate today = QDate::currentDate();
    auto makePicker = [dateBar, today](const char* name) {
        auto* picker = new QDateEdit(today, dateBar);
        picker->setObjectName(QString::fromLatin1(name));
        picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        picker->setCalendarPopup(true);
        // No day after the one on which the dialog was built can be picked.
        picker->setMaximumDate(today);
        picker->resize(120, 26);
        return picker;
    };
    fromDateEdit_ = makePicker("FromDate");
    fromDateEdit_->move(dateLabel->geometry().right() + 8, (kTopHeight - 26) / 2);
    auto* dashLabel = new QLabel(QStringLiteral("-"), dateBar);
    dashLabel->setObjectName(QStringLiteral("DateDash"));
    dashLabel->adjustSize();
    dashLabel->move(fromDateEdit_->geometry().right() + 6, (kTopHeight - dashLabel->height()) / 2);
    toDateEdit_ = makePicker("ToDate");
    toDateEdit_->move(dashLabel->geometry().right() + 6, fromDateEdit_->y());
    toDateEdit_->setMinimumDate(fromDateEdit_->date());
    fromDateEdit_->setAccessibleName(LoadResText(kStartDateName));
    toDateEdit_->setAccessibleName(LoadResText(kEndDateName));
    // Raising the minimum also pulls a smaller end date up with it: with 10 to 12 chosen, moving
    // the start to 15 makes the end 15. The range handed to HistoryRange therefore never runs
    // backwards.
    connect(fromDateEdit_, &QDateEdit::dateChanged, this,
            [this](const QDate& start) { toDateEdit_->setMinimumDate(start); });

    queryButton_ = new TButtonLabel(dateBar);
    queryButton_->setObjectName(QStringLiteral("QueryButton"));
    queryButton_->SetAutoSizeEx(true);
    queryButton_->setGeometry(toDateEdit_->geometry().right() + 12, (kTopHeight - 28) / 2, 68, 28);
    queryButton_->SetCaption(LoadResText(kQueryText));
    connect(queryButton_, &TButtonLabel::OnClick, this, &TfmGetMoreMsg::QueryClick);

    auto* dateBarLine = new QFrame(dateBar);
    dateBarLine->setObjectName(QStringLiteral("DateBarLine"));
    dateBarLine->setGeometry(0, kTopHeight - 1, kWidth, 1);
    dateBarLine->setStyleSheet(QStringLiteral("background: rgb(212,215,212);"));
}

void TfmGetMoreMsg::BuildBottom()
{
    auto* pageBar = new QFrame(this);
    pageBar->setObjectName(QStringLiteral("PageBar"));
    pageBar->setGeometry(0, kHeight - kBottomHeight, kWidth, kBottomHeight);
    // The pager is how the reader goes on: it stays in view on a screen too small for the window.
    SetButtonStrip(pageBar);
    pageBar->setAutoFillBackground(true);
    QPalette grey = pageBar->palette();
    grey.setColor(QPalette::Window, kBottomColour);
    pageBar->setPalette(grey);

    const int arrowTop = (kBottomHeight - kArrowSize) / 2;
    auto makeArrow = [pageBar](const char* name, const QString& caption) {
        auto* arrow = new TLinkLabel(caption, pageBar);
        arrow->setObjectName(QString::fromLatin1(name));
        arrow->SetAlignment(Qt::AlignCenter);
        arrow->setFont(ArrowFont());
        SetTextColour(arrow, kArrowColour);
        // Read back after SetTextColour, so that only the disabled colour differs from what that
        // call left.
        QPalette greyed = arrow->palette();
        greyed.setColor(QPalette::Disabled, QPalette::WindowText, kArrowDisabledColour);
        arrow->setPalette(greyed);
        arrow->SetHoverColour(kArrowColour);
        arrow->SetUnderlineOnHover(true);
        arrow->resize(kArrowSize, kArrowSize);
        return arrow;
    };
    previousArrow_ = makeArrow("PreviousArrow", QStringLiteral("<"));
    previousArrow_->move(20, arrowTop);
    pageNumberLabel_ = new QLabel(pageBar);
    pageNumberLabel_->setObjectName(QStringLiteral("PageNumber"));
    pageNumberLabel_->setAlignment(Qt::AlignCenter);
    // QRect::right() is the last pixel inside, so adding 4 leaves a gap of 3: the arrow covers 20
    // to 41, the number 45 to 92, and the next arrow starts at 96.
    pageNumberLabel_->setGeometry(previousArrow_->geometry().right() + 4, arrowTop, 48, kArrowSize);
    nextArrow_ = makeArrow("NextArrow", QStringLiteral(">"));
    nextArrow_->move(pageNumberLabel_->geometry().right() + 4, arrowTop);
    connect(previousArrow_, &QAbstractButton::clicked, this, &TfmGetMoreMsg::PreviousPageClick);
    connect(nextArrow_, &QAbstractButton::clicked, this, &TfmGetMoreMsg::NextPageClick);

    // Six labels of 28 plus a pixel of frame on either side make 170, which puts the frame at x =
    // 715 - 20 - 170 = 525. The panel inside is inset by 1, so the frame's background shows as a
    // thin border.
    const int sizesWidth = kSizeLabel * int(std::size(kPageSizes)) + 2;
    auto* pageSizeFrame = new QFrame(pageBar);
    pageSizeFrame->setObjectName(QStringLiteral("PageSizeFrame"));
    pageSizeFrame->setGeometry(kWidth - 20 - sizesWidth, (kBottomHeight - kSizeLabel - 2) / 2, sizesWidth,
                               kSizeLabel + 2);
    pageSizeFrame->setStyleSheet(QStringLiteral("#PageSizeFrame { background: rgb(%1,%2,%3); }")
                                     .arg(kSizeFrame.red())
                                     .arg(kSizeFrame.green())
                                     .arg(kSizeFrame.blue()));
    pageSizePanel_ = new QWidget(pageSizeFrame);
    pageSizePanel_->setObjectName(QStringLiteral("PageSizes"));
    pageSizePanel_->setGeometry(1, 1, sizesWidth - 2, kSizeLabel);
    for (int size : kPageSizes) {
        auto* label = new TLinkLabel(QString::number(size), pageSizePanel_);
        label->setObjectName(QStringLiteral("PageSize%1").arg(size));
        label->SetAlignment(Qt::AlignCenter);
        SetTextColour(label, Qt::black);
        label->SetHoverColour(Qt::black);
        label->setBackgroundRole(QPalette::Window);
        label->resize(kSizeLabel, kSizeLabel);
        connect(label, &QAbstractButton::clicked, this, [this, size] { PageSizeClick(size); });
        // The order here is only the starting one; SelectPageSize rearranges the list and places
        // the labels.
        pageSizes_.append({size, label});
    }

    auto* perPageLabel = new QLabel(LoadResText(kPerPageText), pageBar);
    perPageLabel->setObjectName(QStringLiteral("PerPageLabel"));
    perPageLabel->adjustSize();
    // Placed backwards from the frame, because the width of the text is known only after
    // adjustSize.
    perPageLabel->move(pageSizeFrame->x() - 6 - perPageLabel->width(), (kBottomHeight - perPageLabel->height()) / 2);
}

// Only stores the values and loads nothing; a later call shows from the next query on.
void TfmGetMoreMsg::SetChat(const QString& chatId, const QString& displayName, int chatKind)
{
    chatId_ = chatId;
    displayName_ = displayName;
    chatKind_ = chatKind;
}

// The chosen size has no field of its own: it is the front entry of the list. The default answers
// only while the list is still empty.
int TfmGetMoreMsg::PageSize() const
{
    return pageSizes_.isEmpty() ? kDefaultPageSize : pageSizes_.first().size;
}

QList<int> TfmGetMoreMsg::PageSizeOrder() const
{
    QList<int> order;
    for (const SizeLabel& s : pageSizes_)
        order.append(s.size);
    return order;
}

// Null for a size that is not offered.
TLinkLabel* TfmGetMoreMsg::PageSizeLabel(int pageSize) const
{
    for (const SizeLabel& s : pageSizes_) {
        if (s.size == pageSize)
            return s.label;
    }
    return nullptr;
}

// Moves the chosen size to the front and keeps the others in their order. From 10, 15, 20, 30, 50,
// 100, choosing 30 gives 30, 10, 15, 20, 50, 100, at x = 0, 28, 56 and so on. A size not in the
// list changes nothing.
void TfmGetMoreMsg::SelectPageSize(int pageSize)
{
    const auto chosen = std::find_if(pageSizes_.begin(), pageSizes_.end(),
                                     [pageSize](const SizeLabel& s) { return s.size == pageSize; });
    if (chosen == pageSizes_.end())
        return;
    // Copied first, because erase invalidates the iterator.
    const SizeLabel front = *chosen;
    pageSizes_.erase(chosen);
    pageSizes_.prepend(front);
    int x = 0;
    QWidget* before = nullptr;
    for (const SizeLabel& s : pageSizes_) {
        SetBackgroundColour(s.label, s.size == pageSize ? kChosenColour : kSizeColour);
        s.label->move(x, 0);
        x += kSizeLabel;
        // Tab walks the sizes in the order they stand, the chosen one first.
        if (before)
            setTabOrder(before, s.label);
        before = s.label;
    }
}

void TfmGetMoreMsg::ShowPageNumber()
{
    pageNumberLabel_->setText(QString::number(page_));
}

// Resets the paging state and leaves the query to the timer. Starting a running timer begins its
// wait again, so calls that follow each other within 10 ms end in one query. The old rows stay in
// view until LoadFirstPage has an answer.
void TfmGetMoreMsg::RestartAtPageOne()
{
    nextArrow_->setEnabled(true);
    previousArrow_->setEnabled(false);
    page_ = 1;
    ShowPageNumber();
    loadTimer_.start();
}

// Waits for the worker and returns the same object the worker was given, now holding the answer.
// Callers set page_ beforehand, and have to put it back themselves when the result is null.
std::shared_ptr<tagHistoryQueryParam> TfmGetMoreMsg::QueryPage(void (TfmGetMoreMsg::*again)())
{
    // A new object for each query: a thread that answers after its wait timed out fills one that
    // the page no longer reads.
    auto query = std::make_shared<tagHistoryQueryParam>();
    query->chatKind = HistoryQueryKind(chatKind_);
    query->chatId = chatId_;
    query->page = page_;
    query->pageSize = PageSize();
    query->fromTime = range_.start;
    query->toTime = range_.end;
    auto thread = std::make_shared<TChatHistoryThread>(query);
    // Held weakly, so remembering the query does not keep its thread alive.
    lastQuery_ = thread;
    WaitBoxRun run;
    run.text = LoadResText(kSubmittingText);
    // A page that did not come is not an empty history: the page says so, with Retry.
    if (!RunOperation(thread, run) || !thread->Answered()) {
        retry_ = again;
        pageState_->ShowFailed(kResultRequestFailed);
        return nullptr;
    }
    // An answer without rows also comes this way; the callers tell it apart with RowCount.
    pageState_->ShowRows();
    return query;
}

const FileActionList& TfmGetMoreMsg::Links() const
{
    return pageWriter_->Links();
}

// Takes the current day at each rendering, since the headers leave out the date for messages from
// today.
void TfmGetMoreMsg::RenderPage(const tagHistoryQueryParam& page)
{
    pageWriter_->Show(page, displayName_, QDate::currentDate());
}

// Queries page_ as it stands, which is 1 at the start and after RestartAtPageOne.
void TfmGetMoreMsg::LoadFirstPage()
{
    // A direct call, such as Retry, would otherwise be followed by a second load from a timer
    // still pending.
    loadTimer_.stop();
    const auto page = QueryPage(&TfmGetMoreMsg::LoadFirstPage);
    if (!page) {
        nextArrow_->setEnabled(false);
        previousArrow_->setEnabled(false);
        return;
    }
    // An empty answer never reaches RenderPage, so without this the rows of the former range would
    // remain on view.
    pageWriter_->Clear();
    const int rows = RowCount(*page);
    if (rows == 0) {
        nextArrow_->setEnabled(false);
    } else {
        RenderPage(*page);
        // A short page is the last one: 7 rows at size 10 turn the arrow off. Exactly 10 rows
        // leave it on, and NextPageClick finds out whether more follow.
        if (rows < PageSize())
            nextArrow_->setEnabled(false);
    }
    previousArrow_->setEnabled(false);
}

// Steps forward first, because QueryPage reads page_, and steps back if no rows come. Going from a
// full page 2 to an empty page 3 ends with page_ at 2, page 2 still in view and the next arrow
// off.
void TfmGetMoreMsg::NextPageClick()
{
    ++page_;
    const auto page = QueryPage(&TfmGetMoreMsg::NextPageClick);
    if (!page) {
        --page_;  // the page shown is still the one before
    } else if (RowCount(*page) == 0) {
        nextArrow_->setEnabled(false);
        --page_;
    } else {
        RenderPage(*page);
        if (RowCount(*page) < PageSize())
            nextArrow_->setEnabled(false);
    }
    // Outside the branches, so it goes by the page finally shown: a failed step from page 1 leaves
    // the arrow as it was.
    if (page_ > 1)
        previousArrow_->setEnabled(true);
    ShowPageNumber();
}

void TfmGetMoreMsg::PreviousPageClick()
{
    // Keeps page_ from falling below 1.
    if (page_ <= 1) {
        previousArrow_->setEnabled(false);
        return;
    }
    --page_;
    const auto page = QueryPage(&TfmGetMoreMsg::PreviousPageClick);
    if (!page) {
        ++page_;
    } else if (RowCount(*page) == 0) {
        previousArrow_->setEnabled(false);
        ++page_;
    } else {
        RenderPage(*page);
        // The page just left lies ahead again, so there is no need to look at the row count here.
        nextArrow_->setEnabled(true);
    }
    ShowPageNumber();
    if (page_ <= 1)
        previousArrow_->setEnabled(false);
}

// Page numbers mean other rows at another size: page 3 is rows 21 to 30 at size 10 but 101 to 150
// at size 50. Paging therefore starts over.
void TfmGetMoreMsg::PageSizeClick(int pageSize)
{
    SelectPageSize(pageSize);
    RestartAtPageOne();
}

// The pickers are read only here, so dates changed without a query don't disturb the range being
// paged through.
void TfmGetMoreMsg::QueryClick()
{
    range_ = HistoryRange(fromDateEdit_->date(), toDateEdit_->date());
    RestartAtPageOne();
}

// An id without a record, or a record without a resource id, does nothing.
void TfmGetMoreMsg::OnActionClick(const QString& actionId)
{
    const FileActionRecord link = FileActionFor(Links(), actionId);
    if (link && !link->ResId.isEmpty())
        DownloadAttachment(link->ResId, link->FileName);
}

// Asks for a path, starts the worker and stays in the progress box until the download has reported
// or the wait has ended otherwise. A second call while one is running returns at once.
void TfmGetMoreMsg::DownloadAttachment(const QString& resId, const QString& fileName)
{
    if (download_)
        return;
    const QString path = Prompter().SaveFileName(this, TFileKind::Downloads, QString(), CleanDownloadName(fileName),
                                                 LoadResText(kAllFilesText));
    if (path.isEmpty())
        return;
    // Any answer but 1 keeps the existing file and drops the download.
    if (QFileInfo::exists(path) && ShowInfoBox(this, QString(), LoadResText(kOverwriteText), 1) != 1)
        return;

    auto* box = new TfrmShowInfo(this, WaitLimit::WhileRunning);
    downloadBox_ = box;
    // Cleared before the thread starts, so the report of this download can't be wiped out by the
    // reset.
    downloadReported_ = false;
    downloadStatus_ = 0;
    // The new serial goes along with the thread and comes back in its message, which lets Dispatch
    // tell this download from an earlier one.
    download_ = std::make_shared<THistoryDownThread>(resId, path, Id(), ++downloadSerial_);
    download_->SetProgress(box->ProgressSink());
    download_->StartThread();
    // Messages are handled while the box is up, and the form may be destroyed meanwhile. No member
    // may be touched after ShowProgress until this has been checked.
    const QPointer<TfmGetMoreMsg> alive(this);
    box->ShowProgress(LoadResText(kDownloadingText));
    if (!alive)
        return;
    // The guarded pointer is null if the box is already gone, and deleting null does nothing.
    delete downloadBox_.data();
    // No report means the wait ended before the worker did, so the worker is told to stop. The
    // status is then still 0, which leads to the failure text below.
    if (!downloadReported_)
        download_->Cancel();
    download_.reset();
    ShowInfoBox(this, QString(), LoadResText(downloadStatus_ == 200 ? kDownloadedText : kDownloadFailedText), 0);
}

void TfmGetMoreMsg::hideEvent(QHideEvent* e)
{
    // A closed viewer writes no more of its page; one the desktop only hid goes on.
    if (!e->spontaneous())
        pageWriter_->Stop();
    TBaseForm::hideEvent(e);
}

// Takes the download's report and passes other messages to the base form. The report only records
// its result and closes the box; DownloadAttachment carries on from there.
void TfmGetMoreMsg::Dispatch(WinMsgEvent& msg)
{
    if (msg.msg == winmsg::historyview::WM_HISTORY_DOWNLOADED) {
        // A report from a cancelled download arrives with an older serial, or when no download is
        // held, and is dropped.
        if (msg.lParam != downloadSerial_ || !download_)
            return;
        downloadReported_ = true;
        downloadStatus_ = int(msg.wParam);
        if (downloadBox_)
            downloadBox_->CloseReported();
        return;
    }
    TBaseForm::Dispatch(msg);
}
