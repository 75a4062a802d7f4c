/*
 * Lets the user create, rename and delete card folders in a dialog that works on its own list. A
 * short timer started by the constructor fills the rows, from the list handed over before then or
 * else from the service behind a wait box. Each change runs its operation first and touches the
 * local list only after success, then rebuilds the rows, because a row knows its folder only by
 * index. After a creation or deletion whose outcome is unknown, the list is read again instead.
 * The caller reads the edited list back afterwards.
 */
#include "cards/collection/editflods.h"

#include "card/cardvalues.h"
#include "cards/collection/foldcalls.h"
#include "core/base/globals.h"
#include "core/text/infobox.h"
#include "core/text/outsidetext.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "shell/base/plainlabel.h"
#include "shell/controls/buttonlabel.h"
#include "shell/controls/rowwindow.h"
#include "shell/waitbox/waitcall.h"
#include "work/facades/folders.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
constexpr int kLoadingText = 109;
constexpr int kTitleText = 366;
constexpr int kNewFoldText = 367;
constexpr int kNamePrompt = 368;
constexpr int kRenamePrompt = 369;
constexpr int kRenameText = 111;
constexpr int kDeleteText = 113;
constexpr int kSubmittingText = 110;
constexpr int kDeleteWithCardsText = 590;
constexpr int kDeleteText2 = 544;
constexpr int kNewFoldType = 0;
constexpr int kFolderRowHeight = 41;

// Sizes the button by its caption with 16 pixels to spare, but never below 60: a caption 30 wide
// gives 60, one 50 wide gives 66.
TButtonLabel* RowButton(QWidget* parent, const QString& caption)
{
    auto* b = new TButtonLabel(parent);
    b->SetCaption(caption);
    b->setFixedSize(std::max(60, b->fontMetrics().horizontalAdvance(caption) + 16), 28);
    return b;
}
}  // namespace

TfrmEditFlods::TfrmEditFlods(QWidget* owner) : TBaseForm(owner)
{
    setObjectName(QStringLiteral("frmEditFlods"));
    resize(300, 480);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ColorFromBgr(9067832));
    setPalette(pal);
    SetTitle(LoadResText(kTitleText));

    auto* body = new QWidget(this);
    body->setGeometry(0, 0, 300, 480);
    body->setAutoFillBackground(true);
    pal.setColor(QPalette::Window, ColorFromBgr(15263976));
    body->setPalette(pal);
    QFont f(QStringLiteral("微软雅黑"));
    f.setPixelSize(13);
    body->setFont(f);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1);
    auto* folderScroll = new QScrollArea(body);
    folderScroll->setFrameShape(QFrame::NoFrame);
    // A frame: the rows in it take the focus, and Tab scrolls to each.
    folderScroll->setFocusPolicy(Qt::NoFocus);
    folderScroll->setWidgetResizable(true);
    list_ = new QWidget;
    list_->setAutoFillBackground(true);
    pal.setColor(QPalette::Window, Qt::white);
    list_->setPalette(pal);
    folderScroll->setWidget(list_);
    rowWindow_ =
        new TRowWindow(folderScroll, list_, {1, kFolderRowHeight, 0}, [this](int index) { return MakeRow(index); });
    // Tab goes through each row's buttons; the fixed folder's row has none.
    rowWindow_->SetStops([](QWidget* row) {
        QList<QWidget*> buttons;
        for (TButtonLabel* button : row->findChildren<TButtonLabel*>())
            buttons.append(button);
        // A row without buttons is its own stop, so Tab still reaches the fixed folder.
        return buttons.isEmpty() ? QList<QWidget*>{row} : buttons;
    });
    // A list filled before the dialog shows makes what its first view will hold.
    rowWindow_->SetViewFloor(height());
    column->addWidget(folderScroll, 1);

    auto* buttonBar = new QWidget(body);
    buttonBar->setFixedHeight(41);
    buttonBar->setAutoFillBackground(true);
    pal.setColor(QPalette::Window, ColorFromBgr(13948884));
    buttonBar->setPalette(pal);
    newButton_ = new TButtonLabel(buttonBar);
    newButton_->SetAutoSizeEx(true);
    newButton_->setGeometry(97, 7, 106, 28);
    newButton_->SetCaption(LoadResText(kNewFoldText));
    // The button is centred by the width it has after its caption is set: at 120 wide it starts at
    // 90.
    newButton_->move((300 - newButton_->width()) / 2, 7);
    connect(newButton_, &TButtonLabel::OnClick, this, [this] { NewFoldClick(); });
    column->addWidget(buttonBar);

    // The timer can fire only once the event loop runs, which leaves the caller time to hand a
    // list over with SetFolderList before the first fill.
    fillTimer_.setSingleShot(true);
    fillTimer_.setInterval(10);
    connect(&fillTimer_, &QTimer::timeout, this, [this] { FillFolders(); });
    fillTimer_.start();
}

TfrmEditFlods::~TfrmEditFlods() = default;

void TfrmEditFlods::SetFolderList(const QList<tagEnumfoldParam>& folders)
{
    folders_ = folders;
    hasList_ = true;
}

QList<QWidget*> TfrmEditFlods::Rows() const
{
    return rowWindow_->Live();
}

void TfrmEditFlods::FillFolders()
{
    // A direct call may come before the timer has fired; stopping it keeps the list from being
    // filled twice.
    fillTimer_.stop();
    if (!hasList_) {
        // Only when the page handed no list over: the dialog waits for it behind the wait box.
        FacadeList<tagEnumfoldParam> fetched;
        // Starts as a failure, so a wait that ends without setting the code is reported and not
        // taken for success.
        int code = kResultRequestFailed;
        RunBehindWait(
            this, LoadResText(kLoadingText), [&fetched] { fetched = CtrlEnumfold(); }, &code);
        if (fetched) {
            folders_.clear();
            for (const auto& f : *fetched)
                folders_.append(*f);
            // Only a list that came sets the flag. After a failed read folders_ keeps its old
            // content, but BuildRows then shows no rows.
            hasList_ = true;
        }
        if (code != 0)
            foldcalls::ReportFailure(this, code);
    }
    BuildRows();
}

void TfrmEditFlods::BuildRows()
{
    // Only the rows in and near the view are made: a list of thousands costs a screenful.
    const int count = hasList_ ? int(folders_.size()) : 0;
    // Every row made so far carries an index into the old list, so the window goes to zero rows
    // before it gets the new count.
    rowWindow_->Reset(0);
    list_->setMinimumHeight(count * kFolderRowHeight);
    rowWindow_->Reset(count);
}

// Builds the row for folders_[index], placed by hand at index times the row height: row 3 starts
// at 123. The index is also what its buttons pass on, so a row is good only until the list next
// changes.
QWidget* TfrmEditFlods::MakeRow(int index)
{
    const tagEnumfoldParam& fold = folders_[index];
    auto* row = new QWidget(list_);
    row->setGeometry(0, index * kFolderRowHeight, list_->width(), kFolderRowHeight);
    row->setAutoFillBackground(true);
    QPalette pal = row->palette();
    pal.setColor(QPalette::Window, ColorFromBgr(13948884));
    row->setPalette(pal);
    auto* inner = new QWidget(row);
    inner->setAutoFillBackground(true);
    pal.setColor(QPalette::Window, Qt::white);
    inner->setPalette(pal);
    auto* rowLayout = new QVBoxLayout(row);
    // The one-pixel margin at the bottom lets the row's grey show as a line below the white inner
    // widget.
    rowLayout->setContentsMargins(0, 0, 0, 1);
    rowLayout->addWidget(inner);
    auto* line = new QHBoxLayout(inner);
    line->setContentsMargins(8, 0, 6, 0);
    line->setSpacing(6);
    QLabel* label = NewPlainLabel(inner);
    const QString caption = fold.foldname + QStringLiteral(" (") + QString::number(fold.cardcount) + QLatin1Char(')');
    label->setText(caption);
    label->setToolTip(PlainToolTip(caption));
    label->setMinimumWidth(20);
    line->addWidget(label, 1);
    if (fold.type != foldcalls::kFixedFoldType) {
        TButtonLabel* rename = RowButton(inner, LoadResText(kRenameText));
        TButtonLabel* remove = RowButton(inner, LoadResText(kDeleteText));
        rename->setObjectName(QStringLiteral("rename"));
        remove->setObjectName(QStringLiteral("delete"));
        // Queued: the change rebuilds the rows, this button's among them, once its click is over.
        connect(
            rename, &TButtonLabel::OnClick, this, [this, index] { RenameClick(index); }, Qt::QueuedConnection);
        connect(
            remove, &TButtonLabel::OnClick, this, [this, index] { DeleteClick(index); }, Qt::QueuedConnection);
        line->addWidget(rename);
        line->addWidget(remove);
        // The name gives way to the buttons and shows in full as a tooltip.
        label->setText(label->fontMetrics().elidedText(caption, Qt::ElideRight,
                                                       300 - 20 - 8 - rename->width() - remove->width() - 18));
    }
    return row;
}

void TfrmEditFlods::NewFoldClick()
{
    const std::optional<QString> name = foldcalls::AskName(this, kNamePrompt, LoadResText(kNewFoldText));
    if (!name)
        return;
    // The record is shared with the operation, and its result is the new folder's id.
    auto record = std::make_shared<tagCreateFold>();
    record->request.foldname = *name;
    int code = 0;
    const bool ended = foldcalls::Run(*this, CardOps::CreateFold(record), kSubmittingText, code);
    // Tested before the ordinary failure, which would invite a second try at a change that may
    // have been made.
    if (IsOutcomeUnknown(code)) {
        RereadAfterUnknownOutcome(code);
        return;
    }
    if (!ended || !foldcalls::CreatedId(record->result)) {
        foldcalls::ReportFailure(this, code);
        return;
    }
    foldcalls::ReportDone(this);
    tagEnumfoldParam fold;
    fold.foldid = record->result;
    fold.foldname = *name;
    fold.type = kNewFoldType;
    folders_.append(fold);
    hasList_ = true;
    BuildRows();
}

void TfrmEditFlods::RereadAfterUnknownOutcome(int code)
{
    // Clearing the flag makes FillFolders ask the service and not reuse the list; afterwards the
    // flag tells the report whether the new read came through.
    hasList_ = false;
    FillFolders();
    foldcalls::ReportUnknownOutcome(this, hasList_, code);
}

void TfrmEditFlods::DeleteClick(int index)
{
    if (index < 0 || index >= folders_.size())
        return;
    // The wait below runs the event loop: the folder is found again by its id afterwards.
    const tagEnumfoldParam fold = folders_[index];
    const int question = fold.cardcount > 0 ? kDeleteWithCardsText : kDeleteText2;
    if (ShowInfoBox(this, QString(), LoadResText(question), 1) != 1)
        return;
    auto record = std::make_shared<tagDeleteFold>();
    record->request.foldid = fold.foldid;
    int code = 0;
    const bool ended = foldcalls::Run(*this, CardOps::DeleteFold(record), kSubmittingText, code);
    if (IsOutcomeUnknown(code)) {
        RereadAfterUnknownOutcome(code);
        return;
    }
    // The operation can end and still bring a refusal: a result of 0 counts as a failure.
    if (!ended || record->result == 0) {
        foldcalls::ReportFailure(this, code);
        return;
    }
    foldcalls::ReportDone(this);
    folders_.removeIf([&](const tagEnumfoldParam& f) { return f.foldid == fold.foldid; });
    BuildRows();
}

void TfrmEditFlods::RenameClick(int index)
{
    if (index < 0 || index >= folders_.size())
        return;
    // A copy, since folders_ may change while the name box and the wait are open and the id is
    // needed after both.
    const tagEnumfoldParam fold = folders_[index];
    const std::optional<QString> name = foldcalls::AskName(this, kRenamePrompt, fold.foldname);
    if (!name)
        return;
    auto record = std::make_shared<tagRenameFold>();
    record->request.foldid = fold.foldid;
    record->request.foldname = *name;
    int code = 0;
    const bool ended = foldcalls::Run(*this, CardOps::RenameFold(record), kSubmittingText, code);
    if (!ended || record->result == 0) {
        foldcalls::ReportFailure(this, code);
        return;
    }
    foldcalls::ReportDone(this);
    // The folder keeps its place, count and type; only the name is replaced.
    for (tagEnumfoldParam& f : folders_)
        if (f.foldid == fold.foldid)
            f.foldname = *name;
    BuildRows();
}
