/*
 * Runs the dialog that writes a resource and publishes it for its owner. The constructor lays out
 * the fields and wires the buttons; AttachClick fills the list widget, which is the only store of
 * the attachments, and SubmitClick reads them back through Paths. Submitting uploads the files
 * first, because the published record carries their ids, and closes the dialog with 1 on success
 * or when the outcome is unknown. Other failures leave it open with its input.
 */
#include "groups/resources/groupaddres.h"

#include "core/seams/prompter.h"
#include "core/text/infobox.h"
#include "core/text/outsidetext.h"
#include "core/text/relogin.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "groups/grouptext.h"
#include "groups/resources/attachmentupload.h"
#include "groups/resources/resourcekinds.h"
#include "shell/base/formdraft.h"
#include "shell/boxes/boxlook.h"
#include "shell/boxes/dropinput.h"
#include "shell/controls/controlcolours.h"
#include "shell/richtext/guardedtext.h"
#include "work/operations/groupops.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>

namespace {

constexpr QColor kBack{240, 240, 240};
constexpr QColor kListBack{255, 255, 225};
constexpr int kTitleMax = 200;
constexpr int kGroupResourceCaption = 597;
constexpr int kGroupAddResNoticeCaption = 628;
constexpr int kGroupAddResShareCaption = 606;
constexpr int kFieldTexts[3] = {598, 599, 600};
constexpr int kGroupAddResAttachText = 601;
constexpr int kClearText = 602;
constexpr int kSubmitText = 604;
constexpr int kDeleteText = 113;
constexpr int kGroupAddResFileDialogTitle = 705;
constexpr int kGroupAddResAllFilesFilter = 703;
constexpr int kListHint = 5301;
constexpr int kNoTitleText = 608;
constexpr int kGroupAddResSubmittingText = 110;
constexpr int kGroupAddResDoneText = 146;
constexpr int kGroupAddResAddFailedText = 609;

QString GroupAddResCaptionFor(int restype)
{
    if (restype == resourcekind::kNotice)
        return LoadResText(kGroupAddResNoticeCaption);
    if (restype == resourcekind::kShare)
        return LoadResText(kGroupAddResShareCaption);
    // A kind that is neither notice nor share gets the general caption.
    return LoadResText(kGroupResourceCaption);
}

QFont Tahoma(int pixels)
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(pixels);
    return f;
}

// A button at least `width` wide, wider when its text needs it.
QPushButton* Button(QWidget* parent, int text, int x, int y, int width, int height)
{
    auto* b = new QPushButton(LoadResText(text), parent);
    // The 16 px are room beside the text: with a width of 110, a text of 90 px keeps 110, while
    // one of 120 px makes the button 136 wide.
    b->setGeometry(x, y, std::max(width, b->fontMetrics().horizontalAdvance(b->text()) + 16), height);
    return b;
}

}  // namespace

TfrmGroupAddRes::TfrmGroupAddRes(QWidget* owner, const QString& ownerId, int restype, int ownerKind)
    : TBaseForm(owner), ownerId_(ownerId), restype_(restype), ownerKind_(ownerKind)
{
    resize(kClientSize);
    // Set before the children are made: they inherit this font, and Button measures its text with
    // it.
    setFont(boxlook::YaHei(13));
    const QString caption = GroupAddResCaptionFor(restype);
    setWindowTitle(caption);
    SetTitle(caption);

    // Top and height of each label; the left edge and width are the same for the three.
    const int labelTops[3][2] = {{13, 30}, {55, 42}, {248, 43}};
    for (int i = 0; i < 3; ++i) {
        labels_[i] = new QLabel(LoadResText(kFieldTexts[i]), this);
        labels_[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        labels_[i]->setGeometry(4, labelTops[i][0], 78, labelTops[i][1]);
    }

    titleEdit_ = new QLineEdit(this);
    titleEdit_->setObjectName(QStringLiteral("TitleEdit"));
    titleEdit_->setAccessibleName(LoadResText(598));
    titleEdit_->setGeometry(87, 16, 429, 24);
    titleEdit_->setFont(Tahoma(13));
    titleEdit_->setMaxLength(kTitleMax);

    bodyEdit_ = new TGuardedTextEdit(this);
    bodyEdit_->setObjectName(QStringLiteral("BodyEdit"));
    bodyEdit_->setAccessibleName(LoadResText(599));
    bodyEdit_->setGeometry(87, 46, 429, 196);
    bodyEdit_->setFont(Tahoma(13));
    // Pasted formatting is dropped, in line with SubmitClick, which sends only the plain text.
    bodyEdit_->setAcceptRichText(false);
    bodyEdit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    attachButton_ = Button(this, kGroupAddResAttachText, 87, 255, 110, 27);
    // The clear button moves right when the attach button had to grow. At 110 wide the latter ends
    // at 196, giving 206; at 130 wide it ends at 216, giving 226.
    clearButton_ = Button(this, kClearText, std::max(206, attachButton_->geometry().right() + 10), 255, 110, 27);
    connect(attachButton_, &QPushButton::clicked, this, &TfrmGroupAddRes::AttachClick);
    connect(clearButton_, &QPushButton::clicked, this, &TfrmGroupAddRes::ClearClick);

    attachmentList_ = new QListWidget(this);
    attachmentList_->setObjectName(QStringLiteral("AttachmentList"));
    attachmentList_->setAccessibleName(LoadResText(600));
    attachmentList_->setGeometry(87, 284, 429, 100);
    attachmentList_->setFocusPolicy(Qt::NoFocus);
    attachmentList_->setSelectionMode(QAbstractItemView::SingleSelection);
    attachmentList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Only the drawing is shortened. The row's text stays the full path, which Paths relies on.
    attachmentList_->setTextElideMode(Qt::ElideMiddle);
    attachmentList_->setFont(Tahoma(11));
    attachmentList_->setStyleSheet(QStringLiteral("QListWidget { background: rgb(255,255,225); color: blue; }"
                                                  "QListWidget::item { border-bottom: 1px solid rgb(220,220,200); }"));
    attachmentList_->setToolTip(LoadResText(kListHint));
    // Without this policy the list would not emit customContextMenuRequested, and the menu below
    // would never open.
    attachmentList_->setContextMenuPolicy(Qt::CustomContextMenu);

    attachmentMenu_ = new QMenu(this);
    removeAttachmentAction_ = attachmentMenu_->addAction(LoadResText(kDeleteText));
    connect(removeAttachmentAction_, &QAction::triggered, this, &TfrmGroupAddRes::RemoveSelectedAttachment);
    connect(attachmentList_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The item's visibility is settled before the popup, from the selection at that moment.
        // The position comes in viewport coordinates, so it is mapped through the viewport.
        ShowAttachmentMenu();
        attachmentMenu_->popup(attachmentList_->viewport()->mapToGlobal(at));
    });

    bottomBar_ = new QWidget(this);
    bottomBar_->setAutoFillBackground(true);
    SetBackgroundColour(bottomBar_, boxlook::kButtonPanel);
    // The bar takes the bottom 41 px: from y 390 in the 431 px high client area.
    bottomBar_->setGeometry(0, kClientSize.height() - 41, kClientSize.width(), 41);
    submitButton_ = Button(bottomBar_, kSubmitText, 227, 6, 89, 25);
    connect(submitButton_, &QPushButton::clicked, this, &TfrmGroupAddRes::SubmitClick);
    BuildTitleBar();
    SetBackgroundColour(ContentArea(), kBack);
    // The attachments stay files to pick again.
    draft_ = new TFormDraft(this, QStringLiteral("ownedresource/%1/%2/%3").arg(ownerId_).arg(restype_).arg(ownerKind_));
}

QStringList TfrmGroupAddRes::Paths() const
{
    // Read from the rows on each call, so removing or clearing rows needs no second list kept in
    // step.
    QStringList paths;
    for (int i = 0; i < attachmentList_->count(); ++i)
        paths.append(attachmentList_->item(i)->text());
    return paths;
}

void TfrmGroupAddRes::AttachClick()
{
    const QStringList picked = Prompter().OpenFileNames(
        this, TFileKind::Documents, LoadResText(kGroupAddResFileDialogTitle), LoadResText(kGroupAddResAllFilesFilter));
    // Refusals are collected and told after the loop, so each message appears at most once. Of
    // five files with two too large and one unreadable, two become rows and two messages follow.
    bool tooLarge = false;
    bool invalid = false;
    for (const QString& path : picked) {
        switch (CheckAttachment(path)) {
        case AttachmentCheck::Invalid: invalid = true; break;
        case AttachmentCheck::TooLarge: tooLarge = true; break;
        case AttachmentCheck::Accepted: {
            // Constructing the item with the list as parent appends it and gives the list
            // ownership.
            auto* row = new QListWidgetItem(path, attachmentList_);
            row->setToolTip(PlainToolTip(path));
            break;
        }
        }
    }
    if (tooLarge)
        ShowInfoBox(this, QString(), TooLargeAttachmentText(), 0);
    if (invalid)
        ShowInfoBox(this, QString(), InvalidAttachmentText(), 0);
}

void TfrmGroupAddRes::ClearClick()
{
    attachmentList_->clear();
}

void TfrmGroupAddRes::ShowAttachmentMenu()
{
    removeAttachmentAction_->setVisible(!attachmentList_->selectedItems().isEmpty());
}

void TfrmGroupAddRes::RemoveSelectedAttachment()
{
    const auto selected = attachmentList_->selectedItems();
    // Deleting an item also takes its row out of the list. The list allows a single selection, so
    // the first entry is the only one.
    if (!selected.isEmpty())
        delete selected.first();
}

void TfrmGroupAddRes::SubmitClick()
{
    // The title is the one required field; text and attachments may be empty. This is checked
    // before any upload starts.
    if (titleEdit_->text().isEmpty()) {
        ShowInfoBox(this, QString(), LoadResText(kNoTitleText), 0);
        titleEdit_->setFocus();
        return;
    }
    // Shared with the operation, which leaves its result in the record; the new id is read from it
    // after the run.
    auto record = std::make_shared<tagSubmitResource>();
    record->ownerId = ownerId_;
    record->title = titleEdit_->text();
    record->remark = WireText(bodyEdit_->toPlainText());
    record->restype = restype_;
    const QStringList paths = Paths();
    if (!paths.isEmpty()) {
        // On nullopt the message has already been shown, so the dialog just stays open with its
        // input.
        auto ids = UploadAttachments(*this, paths, UploadCaption::FullPath);
        if (!ids)
            return;
        record->attaches = std::move(*ids);
    }
    // The owner kind picks the operation: kOwnerGroup goes to AddResource, any other kind to
    // AddFixedGroupResource. Both take the same record.
    const auto publish =
        ownerKind_ == resourcekind::kOwnerGroup ? GroupOps::AddResource : GroupOps::AddFixedGroupResource;
    WaitBoxRun run;
    run.text = LoadResText(kGroupAddResSubmittingText);
    // Publishing creates the resource: its box waits for the real answer.
    run.limit = WaitLimit::WhileRunning;
    auto thread = publish(record);
    // Success needs both a completed run and an id from the service; a run that ends without an id
    // goes on to the checks below.
    if (RunOperation(thread, run) && !record->resultId.isEmpty()) {
        ShowInfoBox(this, QString(), LoadResText(kGroupAddResDoneText), 0);
        done(1);
        return;
    }
    // Another submission could publish it twice: the caller's list tells first.
    if (IsOutcomeUnknown(thread->ResultCode())) {
        // Stored before closing, since the result 1 is the same as after a success and only
        // UnknownOutcome lets the caller tell them apart. The draft is told to keep the text
        // before the window ends, in case the resource turns out not to exist.
        unknownOutcome_ = thread->ResultCode();
        draft_->Keep();
        done(1);
        return;
    }
    // Here the failure is certain, so the dialog stays open for another try. The uploaded ids
    // lived only in this call's record, so that try uploads the attachments again.
    ShowInfoBox(this, QString(), FailureWithCause(LoadResText(kGroupAddResAddFailedText), thread->ResultCode()), 0);
    ReloginAfterFailureBox(thread->ResultCode());
}

void TfrmGroupAddRes::reject()
{
    // Any one of title, text or attachment is enough to ask; an untouched form closes at once.
    if (!titleEdit_->text().isEmpty() || !bodyEdit_->toPlainText().isEmpty() || attachmentList_->count() > 0) {
        const QPointer<TfrmGroupAddRes> self(this);
        // The window can be destroyed while the question is open, so the guarded pointer is tested
        // after the answer and before any member is used again.
        if (!UserDropsInput(this) || !self)
            return;
    }
    TBaseForm::reject();
}
