/*
 * Lists pending join requests in a table and answers them singly in a dialog or all together from
 * the two top buttons. The model holds the rows, while mode_, set together with them in
 * SetRequests, decides the captions and is sent along with each answer. Rows whose answer was
 * taken leave the model and the others stay for another try. Once no rows are left, the owner is
 * told through RaiseRequest and decides what to do with the frame.
 */
#include "groups/join/grouprequestdeal.h"

#include "core/base/globals.h"
#include "core/text/infobox.h"
#include "core/text/outsidetext.h"
#include "core/text/relogin.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "groups/join/groupapplydeal.h"
#include "groups/join/requestanswers.h"
#include "groups/join/requestlistmodel.h"
#include "shell/base/sweepingbutton.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/buttonlabel.h"
#include "shell/waitbox/waitcall.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kSeparator = QStringLiteral("\n--------------------\n");
// Group and person names are short; the message is what a row says.
constexpr int kNameColumnWidth = 120;
constexpr int kApplicationsName = 642;
constexpr int kInvitationsName = 643;
constexpr int kLastColumnWidth = 100;
constexpr int kCaptionPadding = 16;

}  // namespace

TfmGroupRequestDeal::TfmGroupRequestDeal(QWidget* owner) : TfmBaseP(owner)
{
    resize(500, 274);
    boxlook::Paint(this, QColor(240, 240, 240));
    setFont(boxlook::YaHei(12));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* top = new QWidget(this);
    top->setFixedHeight(46);
    acceptAllButton_ = new TButtonLabel(top);
    acceptAllButton_->setGeometry(15, 8, 100, 32);
    acceptAllButton_->SetCaption(LoadResText(513));
    declineAllButton_ = new TButtonLabel(top);
    declineAllButton_->setGeometry(126, 8, 100, 32);
    declineAllButton_->SetCaption(LoadResText(514));
    // The requests come by themselves at login: a stray Enter must not answer them all.
    MarkSweeping(acceptAllButton_);
    MarkSweeping(declineAllButton_);
    connect(acceptAllButton_, &TButtonLabel::OnClick, this, [this] { AnswerAllClick(TJoinAnswer::Agree); });
    connect(declineAllButton_, &TButtonLabel::OnClick, this, [this] { AnswerAllClick(TJoinAnswer::Refuse); });

    auto* middle = new QWidget(this);
    auto* sides = new QHBoxLayout(middle);
    sides->setContentsMargins(15, 0, 15, 0);
    model_ = new TRequestListModel(kRowHeight, this);
    requestList_ = new QTreeView(middle);
    // The model goes in before the header calls below, because resize modes and column widths
    // apply to sections that already exist.
    requestList_->setModel(model_);
    requestList_->setRootIsDecorated(false);
    requestList_->setUniformRowHeights(true);
    requestList_->setSelectionBehavior(QAbstractItemView::SelectRows);
    requestList_->setSelectionMode(QAbstractItemView::SingleSelection);
    requestList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    requestList_->setContextMenuPolicy(Qt::CustomContextMenu);
    requestList_->header()->setSectionsClickable(false);
    // Off, so that the spare width goes to column 2, the message, and column 3 keeps the width
    // SetRequests gives it.
    requestList_->header()->setStretchLastSection(false);
    requestList_->header()->setSectionResizeMode(2, QHeaderView::Stretch);
    requestList_->setColumnWidth(0, kNameColumnWidth);
    requestList_->setColumnWidth(1, kNameColumnWidth);
    requestList_->setStyleSheet(QStringLiteral(
        "QTreeView { background: rgb(255,255,225); }"
        "QTreeView::item { border-right: 1px solid rgb(208,208,191); border-bottom: 1px solid rgb(208,208,191); }"
        "QTreeView::item:selected { background: rgb(0,120,215); color: white; }"));
    sides->addWidget(requestList_);

    auto* bottom = new QWidget(this);
    bottom->setFixedHeight(32);
    hintLabel_ = new QLabel(LoadResText(521), bottom);
    hintLabel_->setGeometry(15, 0, 470, 32);
    hintLabel_->setTextFormat(Qt::PlainText);

    column->addWidget(top);
    // Stretch 1 gives the list the height between the two fixed strips: 376 - 46 - 32 = 298 in
    // TfrmGroupjoindeal.
    column->addWidget(middle, 1);
    column->addWidget(bottom);

    rowMenu_ = new QMenu(this);
    viewRequestAction_ = rowMenu_->addAction(LoadResText(542));
    connect(viewRequestAction_, &QAction::triggered, this, &TfmGroupRequestDeal::OpenSelectedRequest);
    connect(requestList_, &QWidget::customContextMenuRequested, this, &TfmGroupRequestDeal::ShowRowMenu);
    connect(requestList_, &QAbstractItemView::doubleClicked, this, [this] { OpenSelectedRequest(); });
    // Starting with an empty list sets the captions, the accessible name and the last column's
    // width before an owner supplies requests.
    SetRequests({}, TJoinRequestMode::Application);
}

TfmGroupRequestDeal::~TfmGroupRequestDeal() = default;

const std::vector<tagEnumApplyParam>& TfmGroupRequestDeal::Requests() const
{
    return model_->Requests();
}

// Replaces the rows and the mode together, since both answering paths send mode_ for whatever rows
// are shown. The captions are in column order; the second and the fourth depend on the mode.
void TfmGroupRequestDeal::SetRequests(const QList<tagEnumApplyParam>& requests, TJoinRequestMode mode)
{
    mode_ = mode;
    const QStringList captions{LoadResText(519), LoadResText(mode == TJoinRequestMode::Application ? 515 : 517),
                               LoadResText(520), LoadResText(mode == TJoinRequestMode::Application ? 516 : 518)};
    model_->SetRequests({requests.begin(), requests.end()}, captions);
    requestList_->setAccessibleName(
        LoadResText(mode == TJoinRequestMode::Application ? kApplicationsName : kInvitationsName));
    // The last column is as wide as its caption needs; the message column takes what is left.
    const QFontMetrics captionFont(requestList_->header()->font());
    // A caption 90 pixels wide gets 90 + 16 = 106; one of 70 would get 86 and so keeps the minimum
    // of 100.
    requestList_->setColumnWidth(
        3, std::max(kLastColumnWidth, captionFont.horizontalAdvance(captions[3]) + kCaptionPadding));
}

// Sends one answer to every listed request and then sorts out the result. An empty list is
// reported to the owner at once, without asking. After a declined confirmation or any failure
// nothing is raised, so the owner keeps the frame open with the rows that remain.
void TfmGroupRequestDeal::AnswerAllClick(TJoinAnswer answer)
{
    if (Requests().empty()) {
        RaiseRequest(mode_, nullptr);
        return;
    }
    if (!ConfirmBox(this, LoadResText(512), TConfirmKind::Many))
        return;
    if (mode_ != TJoinRequestMode::Application && mode_ != TJoinRequestMode::Invitation)
        return;
    tagBulkAnswer outcome;
    // The work reads this copy, not the model's own vector. The walk below takes answers[i] as
    // belonging to row i, so the order must be kept.
    const std::vector<tagEnumApplyParam> requests = Requests();
    const TJoinRequestMode mode = mode_;
    if (!RunSubmitBehindWait(this, LoadResText(110),
                             [&outcome, &requests, mode, answer] { outcome = AnswerRequests(requests, mode, answer); }))
        return;
    // Without a card the answers are not looked at and all rows stay.
    if (outcome.noCard) {
        ShowInfoBox(this, QString(), ErrorCodeText(outcome.cardCode), 0);
        ReloginIfSessionExpired(outcome.cardCode);
        return;
    }
    QString report;
    // Walk backwards so that removing rows leaves the indexes of those before them alone;
    // each run of answered rows goes in one step (all rows, when every answer is yes).
    int runEnd = -1;  // one past the run of answered rows being walked
    // With rows 0, 1 and 3 answered and row 2 refused, i = 3 opens a run, i = 2 removes row 3 and
    // reports row 2, and i = 1 and 0 form a new run. The extra pass at i = -1 removes rows 0 and
    // 1, as a run that reaches the top has no refused row before it to end it.
    for (int i = int(outcome.answers.size()) - 1; i >= -1; --i) {
        if (i >= 0 && outcome.answers[size_t(i)].ok) {
            if (runEnd < 0)
                runEnd = i + 1;
            continue;
        }
        if (runEnd >= 0) {
            model_->RemoveRequests(i + 1, runEnd - (i + 1));
            runEnd = -1;
        }
        // Answers with -903 are left to the expired branch below; their rows stay but do not
        // appear in the report.
        if (i < 0 || outcome.answers[size_t(i)].code == -903)
            continue;
        // Index i still fits the model, because only rows after i have been removed so far.
        const tagEnumApplyParam& refused = Requests()[size_t(i)];
        // Prepending undoes the backward walk, so the report lists the refusals in row order.
        report.prepend(kSeparator + refused.groupname + QLatin1Char(' ') + refused.peer101 + QLatin1Char('\n')
                       + ErrorCodeText(outcome.answers[size_t(i)].code));
    }
    if (outcome.expired) {
        if (!report.isEmpty())
            ShowInfoBox(this, QString(), report, 0);
        ReloginIfSessionExpired(-903);
        return;
    }
    if (!report.isEmpty()) {
        ShowInfoBox(this, QString(), report, 0);
        return;
    }
    ShowInfoBox(this, QString(), LoadResText(146), 0);
    RaiseRequest(mode_, nullptr);
}

void TfmGroupRequestDeal::OpenSelectedRequest()
{
    const int row = requestList_->currentIndex().row();
    if (row < 0 || row >= int(Requests().size()))
        return;
    // A copy, because exec() runs an event loop in which the model's rows may change; the id in it
    // finds the row again afterwards.
    const tagEnumApplyParam request = Requests()[size_t(row)];
    int result = 0;
    {
        // The inner scope destroys the dialog before the owner hears of the answer.
        TfrmGroupApplydeal deal(this, mode_, request);
        result = deal.exec();
    }
    if (result != 1)
        return;
    // The row may have moved while the dialog was up.
    for (size_t i = 0; i < Requests().size(); ++i)
        if (Requests()[i].authid == request.authid) {
            model_->RemoveRequests(int(i), 1);
            break;
        }
    // Answering the last request raises twice: first with the frame as sender, then with none. The
    // owner must not delete the frame during the first call, since Requests() is read after it.
    RaiseRequest(mode_, this);
    if (Requests().empty())
        RaiseRequest(mode_, nullptr);
}

// For a scroll area Qt gives pos in viewport coordinates, so it goes to indexAt unchanged and is
// mapped to the screen from the viewport, not from the list.
void TfmGroupRequestDeal::ShowRowMenu(const QPoint& pos)
{
    const QModelIndex index = requestList_->indexAt(pos);
    // The menu's action opens the current row, so the row under the pointer has to become current
    // first.
    if (index.isValid())
        requestList_->setCurrentIndex(index);
    viewRequestAction_->setVisible(index.isValid());
    if (index.isValid())
        rowMenu_->popup(requestList_->viewport()->mapToGlobal(pos));
}
