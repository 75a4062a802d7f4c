/*
 * A form that publishes a resource to a group: a title, a body and optional attached files. Files
 * come in through the file dialog or by dropping, and both ways end in AddAttachment, which checks
 * the file and adds a tile. tiles_ and paths_ run in parallel, so an index means the same
 * attachment in both. Publishing uploads the files first, then submits a record that carries the
 * ids from the upload. The form closes with 1 on success and also when the outcome is unknown;
 * after other failures it stays open with its input.
 */
#include "groups/resources/addgroupres.h"

#include "core/seams/prompter.h"
#include "core/text/infobox.h"
#include "core/text/relogin.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "groups/grouptext.h"
#include "groups/placeholdertext.h"
#include "groups/resources/attachmentupload.h"
#include "groups/resources/attachtile.h"
#include "groups/resources/resourcekinds.h"
#include "shell/base/formdraft.h"
#include "shell/base/imagebutton.h"
#include "shell/boxes/boxlook.h"
#include "shell/boxes/dropinput.h"
#include "shell/controls/controlcolours.h"
#include "shell/controls/linklabel.h"
#include "shell/richtext/guardedtext.h"
#include "work/operations/groupops.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

constexpr QColor kBoxLine{237, 228, 224};
constexpr QColor kLinkText{37, 39, 37};
constexpr QColor kLinkHot{16, 137, 227};
constexpr QColor kPublish{79, 192, 81};
constexpr QColor kPublishHover{106, 202, 108};
constexpr QColor kPublishDown{65, 154, 66};
constexpr int kNoticeCaption = 628;
constexpr int kShareCaption = 606;
constexpr int kOtherCaption = 5300;
constexpr int kTitleHint = 793;
constexpr int kBodyHint = 794;
constexpr int kAttachText = 601;
constexpr int kPublishText = 604;
constexpr int kFileDialogTitle = 705;
constexpr int kAllFilesFilter = 703;
constexpr int kEmptyText = 795;
constexpr int kSubmittingText = 110;
constexpr int kDoneText = 146;
constexpr int kAddFailedText = 609;

QString CaptionFor(int restype)
{
    if (restype == resourcekind::kNotice)
        return LoadResText(kNoticeCaption);
    if (restype == resourcekind::kShare)
        return LoadResText(kShareCaption);
    return LoadResText(kOtherCaption);
}

// The first dropped item when it is a local file, else empty.
QString DroppedFile(const QMimeData* data)
{
    // Used for both entering and dropping, so a drag is accepted only for something that can be
    // attached.
    if (!data || !data->hasUrls() || data->urls().isEmpty())
        return QString();
    const QUrl url = data->urls().first();
    if (!url.isLocalFile())
        return QString();
    const QString path = url.toLocalFile();
    return QFileInfo(path).isFile() ? path : QString();
}

}  // namespace

TfmAddGroupRes::TfmAddGroupRes(QWidget* owner, const tagEnumGroupParam& group, int restype, int /*ownerKind*/)
    : TBaseForm(owner), ownerId_(group.groupid), restype_(restype)
{
    resize(kClientSize);
    setFont(boxlook::YaHei(13));
    const QString caption = CaptionFor(restype);
    setWindowTitle(caption);
    SetTitle(caption);
    setAcceptDrops(true);

    QWidget* titleInner = nullptr;
    // Everything placed in the box has to be a child of the inner widget returned here; the outer
    // one only shows as the border.
    BorderedBox(QRect(14, 14, 848, 40), &titleInner);
    titleEdit_ = new QLineEdit(titleInner);
    titleEdit_->setObjectName(QStringLiteral("TitleEdit"));
    titleEdit_->setAccessibleName(LoadResText(598));
    titleEdit_->setFrame(false);
    titleEdit_->setFont(boxlook::YaHei(16));
    auto* titleLayout = new QVBoxLayout(titleInner);
    titleLayout->setContentsMargins(16, 6, 6, 6);
    titleLayout->addWidget(titleEdit_);

    QWidget* bodyInner = nullptr;
    BorderedBox(QRect(15, 80, 848, 250), &bodyInner);
    bodyEdit_ = new TGuardedTextEdit(bodyInner);
    bodyEdit_->setObjectName(QStringLiteral("BodyEdit"));
    bodyEdit_->setAccessibleName(LoadResText(599));
    // Pasted text loses its formatting, so the body is plain text.
    bodyEdit_->setAcceptRichText(false);
    bodyEdit_->setFrameShape(QFrame::NoFrame);
    bodyEdit_->setFont(boxlook::YaHei(16));
    // Dropped files become attachments, never text.
    bodyEdit_->setAcceptDrops(false);
    // A line edit takes drops by default. With that switched off here, a drag over it reaches the
    // form, which handles the file.
    titleEdit_->setAcceptDrops(false);
    auto* bodyLayout = new QVBoxLayout(bodyInner);
    bodyLayout->setContentsMargins(16, 10, 1, 1);
    bodyLayout->addWidget(bodyEdit_);

    // PublishClick and reject read the fields through these two objects, not from the edits
    // directly.
    titleHint_ = new TPlaceholderText(titleEdit_, LoadResText(kTitleHint));
    bodyHint_ = new TPlaceholderText(bodyEdit_, LoadResText(kBodyHint));

    auto* attachRow = new QWidget(this);
    attachRow->setObjectName(QStringLiteral("AttachRow"));
    auto* linkRow = new QHBoxLayout(attachRow);
    linkRow->setContentsMargins(0, 0, 0, 0);
    linkRow->setSpacing(4);
    const QString attachPicture = QStringLiteral("IDB_PNG_ADDATTACHDEF");
    attachPicture_ = new TImageButton({attachPicture, attachPicture, attachPicture, QString()}, attachRow);
    attachPicture_->setFixedSize(14, 14);
    attachPicture_->setCursor(Qt::PointingHandCursor);
    // The caption beside it is the one stop of the keyboard.
    attachPicture_->setFocusPolicy(Qt::NoFocus);
    attachPicture_->setAccessibleName(LoadResText(kAttachText));
    connect(attachPicture_, &QAbstractButton::clicked, this, &TfmAddGroupRes::AttachClick);
    attachLink_ = new TLinkLabel(LoadResText(kAttachText), attachRow);
    attachLink_->setFont(boxlook::YaHei(15));
    SetTextColour(attachLink_, kLinkText);
    attachLink_->SetHoverColour(kLinkHot);
    connect(attachLink_, &QAbstractButton::clicked, this, &TfmAddGroupRes::AttachClick);
    linkRow->addWidget(attachPicture_);
    linkRow->addWidget(attachLink_);
    // No layout holds this row, so it has to be sized to its caption by hand.
    attachRow->adjustSize();
    attachRow->move(14, 334);

    QWidget* tilesInner = nullptr;
    BorderedBox(QRect(15, 374, 845, 104), &tilesInner);
    scrollBox_ = new QScrollArea(tilesInner);
    scrollBox_->setFrameShape(QFrame::NoFrame);
    // A frame: the rows in it take the focus, and Tab scrolls to each.
    scrollBox_->setFocusPolicy(Qt::NoFocus);
    scrollBox_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Fixed once here, since no layout manages the scroll area. BorderedBox has already given the
    // inner widget its final size.
    scrollBox_->setGeometry(tilesInner->rect());
    tileHost_ = new QWidget;
    tileHost_->setAutoFillBackground(true);
    SetBackgroundColour(tileHost_, Qt::white);
    // The scroll area takes ownership of the host, which was created without a parent for that
    // reason.
    scrollBox_->setWidget(tileHost_);
    // Has to come after the scroll area got its geometry, because the host is made at least as
    // high as that area.
    FitTileHost();

    publishButton_ = new TImageButton(this);
    publishButton_->setObjectName(QStringLiteral("PublishButton"));
    publishButton_->SetCaption(LoadResText(kPublishText));
    publishButton_->setFont(boxlook::YaHei(15));
    publishButton_->SetBackgrounds({kPublishHover, kPublish, kPublishDown});
    SetTextColour(publishButton_, Qt::white);
    publishButton_->setCursor(Qt::PointingHandCursor);
    // Grows with a long caption but is never narrower than 112. The right edge stays at 744 + 112
    // = 856, so a width of 140 starts at 716.
    const int publishWidth =
        std::max(112, publishButton_->fontMetrics().horizontalAdvance(publishButton_->text()) + 24);
    publishButton_->setGeometry(744 + 112 - publishWidth, 498, publishWidth, 30);
    connect(publishButton_, &QAbstractButton::clicked, this, &TfmAddGroupRes::PublishClick);
    BuildTitleBar();
    SetBackgroundColour(ContentArea(), Qt::white);
    // The title's hint stays readable until the user enters a field.
    setFocusPolicy(Qt::ClickFocus);
    setFocus();
    // The attachments stay files to pick again.
    draft_ = new TFormDraft(this, QStringLiteral("groupresource/%1/%2").arg(ownerId_).arg(restype_));
}

// Builds a one-pixel border from two nested widgets: the outer is filled with the line colour and
// the inner, in white, is one pixel smaller on each side. A box of 848 by 40 leaves 846 by 38
// inside.
QWidget* TfmAddGroupRes::BorderedBox(const QRect& geometry, QWidget** inner)
{
    auto* box = new QWidget(this);
    box->setAutoFillBackground(true);
    SetBackgroundColour(box, kBoxLine);
    box->setGeometry(geometry);
    *inner = new QWidget(box);
    (*inner)->setAutoFillBackground(true);
    SetBackgroundColour(*inner, Qt::white);
    (*inner)->setGeometry(1, 1, geometry.width() - 2, geometry.height() - 2);
    return box;
}

void TfmAddGroupRes::AttachClick()
{
    const QStringList picked = Prompter().OpenFileNames(this, TFileKind::Documents, LoadResText(kFileDialogTitle),
                                                        LoadResText(kAllFilesFilter));
    // Each file is checked by itself, so one that is refused does not keep the others out.
    for (const QString& path : picked)
        AddAttachment(path);
}

// Returns true when the file was added. A refused file is reported in a box and changes neither
// tiles_ nor paths_.
bool TfmAddGroupRes::AddAttachment(const QString& path)
{
    switch (CheckAttachment(path)) {
    case AttachmentCheck::Invalid: ShowInfoBox(this, QString(), InvalidAttachmentText(), 0); return false;
    case AttachmentCheck::TooLarge: ShowInfoBox(this, QString(), TooLargeAttachmentText(), 0); return false;
    case AttachmentCheck::Accepted: break;
    }
    scrollBox_->verticalScrollBar()->setValue(0);
    auto* tile = new TAttachTile(path, tileHost_);
    // The tile is not in the list yet, so the current size is its index.
    PlaceTile(tile, int(tiles_.size()));
    // Made now, the tile would come last in the Tab chain, after Publish: it follows the tiles
    // before it instead, where it stands.
    QWidget::setTabOrder(tiles_.isEmpty() ? static_cast<QWidget*>(attachLink_) : tiles_.last()->RemoveButton(),
                         tile->RemoveButton());
    // The index is looked up at the click, not captured, because removing an earlier tile shifts
    // those after it.
    connect(tile, &TAttachTile::RemoveClicked, this, [this, tile] { RemoveAttachment(int(tiles_.indexOf(tile))); });
    tiles_.append(tile);
    paths_.append(path);
    // Counts the tiles, so it has to follow the append.
    FitTileHost();
    // A child created after its parent is already visible stays hidden until it is shown.
    tile->show();
    // The new tile is the last one, so the view goes to the bottom, after the host has its new
    // height.
    scrollBox_->verticalScrollBar()->setValue(scrollBox_->verticalScrollBar()->maximum());
    return true;
}

void TfmAddGroupRes::RemoveAttachment(int index)
{
    // Covers the -1 that indexOf gives for a tile no longer in the list.
    if (index < 0 || index >= tiles_.size())
        return;
    TAttachTile* gone = tiles_.takeAt(index);
    paths_.removeAt(index);
    // The call comes from a signal of this very tile, so deleting it at once would destroy the
    // sender while it is still emitting. It is hidden so that it disappears right away.
    gone->deleteLater();
    gone->hide();
    // Tiles before the gap keep their places; those after it move up by one.
    for (int i = index; i < tiles_.size(); ++i)
        PlaceTile(tiles_[i], i);
    FitTileHost();
}

void TfmAddGroupRes::PlaceTile(TAttachTile* tile, int index)
{
    // Fills rows from left to right. With four per row, index 5 lands in column 1 of row 1.
    tile->move(index % kTilesPerRow * kTileStepX + kTileMargin, index / kTilesPerRow * kTileStepY + kTileMargin);
}

void TfmAddGroupRes::FitTileHost()
{
    // Four tiles and their margins fit beside the scroll bar.
    const int rows = int((tiles_.size() + kTilesPerRow - 1) / kTilesPerRow);
    // The row count is rounded up: five tiles give (5 + 3) / 4 = 2 rows. With no or few tiles the
    // host still fills the visible height, so the area stays white.
    tileHost_->resize(kTilesPerRow * kTileStepX + kTileMargin,
                      std::max(rows * kTileStepY + kTileMargin, scrollBox_->height()));
}

void TfmAddGroupRes::PublishClick()
{
    const QString title = titleHint_->Text();
    const QString body = bodyHint_->Text();
    if (title.isEmpty() || body.isEmpty()) {
        ShowInfoBox(this, QString(), LoadResText(kEmptyText), 0);
        return;
    }
    // Shared with the operation, so resultId can be read from the same record after the run.
    auto record = std::make_shared<tagSubmitResource>();
    record->ownerId = ownerId_;
    record->title = WireText(TrimBlanksAndControls(title));
    record->remark = WireText(TrimBlanksAndControls(body));
    record->restype = restype_;
    if (!paths_.isEmpty()) {
        // The uploads come first because the record needs their ids. Without a result nothing is
        // submitted and the form keeps its input. The ids are not kept between clicks, so
        // publishing again uploads the files again.
        auto ids = UploadAttachments(*this, paths_, UploadCaption::FileName);
        if (!ids)
            return;
        record->attaches = std::move(*ids);
    }
    WaitBoxRun run;
    run.text = LoadResText(kSubmittingText);
    // Publishing creates the resource: its box waits for the real answer.
    run.limit = WaitLimit::WhileRunning;
    auto thread = GroupOps::AddResource(record);
    // A run that succeeds without a resource id does not count as published.
    if (RunOperation(thread, run) && !record->resultId.isEmpty()) {
        ShowInfoBox(this, QString(), LoadResText(kDoneText), 0);
        done(1);
        return;
    }
    // The resource may exist already, so the form closes instead of staying open for a second
    // publish that could create it twice. The code is left in unknownOutcome_.
    if (IsOutcomeUnknown(thread->ResultCode())) {
        unknownOutcome_ = thread->ResultCode();
        draft_->Keep();
        done(1);
        return;
    }
    // The form stays open with text and attachments, so the user can publish again.
    ShowInfoBox(this, QString(), FailureWithCause(LoadResText(kAddFailedText), thread->ResultCode()), 0);
    ReloginAfterFailureBox(thread->ResultCode());
}

void TfmAddGroupRes::reject()
{
    // Asks only when there is something to lose. PublishClick closes through done and does not
    // come by here.
    if (!titleHint_->Text().isEmpty() || !bodyHint_->Text().isEmpty() || !paths_.isEmpty()) {
        // The form may be destroyed while the question is open. The guard is tested before any
        // member is used again.
        const QPointer<TfmAddGroupRes> self(this);
        if (!UserDropsInput(this) || !self)
            return;
    }
    TBaseForm::reject();
}

void TfmAddGroupRes::dragEnterEvent(QDragEnterEvent* e)
{
    // Without accepting here, Qt would not deliver the drop to the form.
    if (!DroppedFile(e->mimeData()).isEmpty())
        e->acceptProposedAction();
}

void TfmAddGroupRes::dropEvent(QDropEvent* e)
{
    const QString path = DroppedFile(e->mimeData());
    if (path.isEmpty())
        return;
    e->acceptProposedAction();
    // A dropped file passes the same checks as a picked one.
    AddAttachment(path);
}
