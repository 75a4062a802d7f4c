/*
 * Shows one group resource with its title, time and sender, remark and a strip of attachment
 * tiles, and runs the attachments' downloads. SetDetail fills the pane; the strip then calls
 * MakeTile for the tiles it needs. Download state lives in downs_, keyed by attachment index, not
 * in the tiles, which are only painted from it. StartDownload adds an entry and starts a thread,
 * whose messages come back through Dispatch and are matched by serial number. A cancelled thread
 * moves to cancelled_, and EndDownloads waits for all of them before the record changes or the
 * pane goes.
 */
#include "groups/resources/showgroupsainfo.h"

#include "core/base/timeutil.h"
#include "core/text/outsidetext.h"
#include "core/text/restext.h"
#include "groups/resources/resourcetile.h"
#include "groups/resources/savetarget.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/controlcolours.h"
#include "shell/controls/rowwindow.h"
#include "shell/links/openorsay.h"
#include "shell/richtext/guardedtext.h"
#include "work/workers/resdownthread.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr QColor kBorder{202, 201, 199};
constexpr QColor kLine{237, 228, 224};
constexpr QColor kTitleText{37, 39, 37};
constexpr QColor kTimeText{88, 88, 88};
constexpr int kHeadHeight = 93;
constexpr int kAttachHeight = 145;
constexpr int kTileColumns = 3;
constexpr int kTileRowStep = 55;
constexpr int kTileTop = 5;
constexpr int kAttachRightMargin = 62;

QWidget* ShowGroupSAInfoLine(QWidget* parent, const QColor& colour, bool vertical)
{
    auto* line = new QWidget(parent);
    line->setAutoFillBackground(true);
    SetBackgroundColour(line, colour);
    if (vertical)
        line->setFixedWidth(1);
    else
        line->setFixedHeight(1);
    return line;
}

}  // namespace

TfrmShowGroupSAInfo::TfrmShowGroupSAInfo(QWidget* owner) : TfmBaseP(owner)
{
    resize(670, 529);
    setAutoFillBackground(true);
    SetBackgroundColour(this, Qt::white);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(ShowGroupSAInfoLine(this, kBorder, true));
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    row->addLayout(column, 1);

    // Head: the title grows downwards (word wrap) and the head with it.
    auto* head = new QWidget(this);
    // The separator line below takes the remaining pixel of kHeadHeight.
    head->setMinimumHeight(kHeadHeight - 1);
    auto* headColumn = new QVBoxLayout(head);
    headColumn->setContentsMargins(18, 16, 62, 16);
    headColumn->setSpacing(12);
    title_ = new QLabel(head);
    title_->setObjectName(QStringLiteral("Title"));
    // Keeps markup in a title from being interpreted; the label would otherwise guess the format
    // from the text.
    title_->setTextFormat(Qt::PlainText);
    title_->setWordWrap(true);
    title_->setFont(boxlook::YaHei(13));
    SetTextColour(title_, kTitleText);
    time_ = new TElidedLabel(head);
    time_->setObjectName(QStringLiteral("Time"));
    time_->setTextFormat(Qt::PlainText);
    time_->setFont(boxlook::YaHei(13));
    SetTextColour(time_, kTimeText);
    headColumn->addWidget(title_);
    headColumn->addWidget(time_);
    column->addWidget(head);
    column->addWidget(ShowGroupSAInfoLine(this, kLine, false));

    auto* bodyHolder = new QWidget(this);
    auto* bodyRow = new QVBoxLayout(bodyHolder);
    bodyRow->setContentsMargins(21, 1, 62, 8);
    body_ = new TGuardedTextBrowser(bodyHolder);
    body_->setObjectName(QStringLiteral("Body"));
    body_->setAccessibleName(LoadResText(599));
    body_->setFrameShape(QFrame::NoFrame);
    // A click on a link must not make the browser load the target in place of the remark.
    body_->setOpenLinks(false);
    body_->setOpenExternalLinks(false);
    body_->setFont(boxlook::YaHei(13));
    SetTextColour(body_, kTitleText);
    bodyRow->addWidget(body_);
    column->addWidget(bodyHolder, 1);

    column->addWidget(ShowGroupSAInfoLine(this, kLine, false));
    auto* attach = new QWidget(this);
    attach->setFixedHeight(kAttachHeight - 1);
    auto* attachRow = new QVBoxLayout(attach);
    scroll_ = new QScrollArea(attach);
    // The strip's scroll bar lies in the right margin, so the third column keeps its whole width
    // beside it, whatever the style and font size make of the bar.
    attachRow->setContentsMargins(
        0, 3, std::max(0, kAttachRightMargin - scroll_->verticalScrollBar()->sizeHint().width()), 3);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The tiles take the focus, one by one; the strip they lie on is no stop of its own.
    scroll_->setFocusPolicy(Qt::NoFocus);
    tileBox_ = new QWidget;
    tileBox_->setAutoFillBackground(true);
    SetBackgroundColour(tileBox_, Qt::white);
    scroll_->setWidget(tileBox_);
    // Set before the strip is built, because its shape and MakeTile both read it.
    columns_ = kTileColumns;
    tiles_ = new TRowWindow(scroll_, tileBox_, {columns_, kTileRowStep, kTileTop},
                            [this](int index) { return MakeTile(index); });
    tiles_->SetAnchor(body_);
    // Each tile is followed by its action button.
    tiles_->SetStops([](QWidget* tile) {
        return QList<QWidget*>{tile, static_cast<TResourceTile*>(tile)->ActionButton()};
    });
    // Before the first layout the strip's view has no height yet: the strip's own stands in.
    tiles_->SetViewFloor(kAttachHeight);
    attachRow->addWidget(scroll_);
    column->addWidget(attach);
}

TfrmShowGroupSAInfo::~TfrmShowGroupSAInfo()
{
    // The strip goes after the detail record: it must not ask for tiles while it goes.
    delete tiles_;
    EndDownloads();
}

// Leaves no download running and no entry behind. It blocks until the threads have ended, so it
// comes before anything that replaces the record or destroys the pane.
void TfrmShowGroupSAInfo::EndDownloads()
{
    // Cancel them all first, so they stop side by side; then wait until none touches a file.
    for (auto& [tile, down] : downs_)
        if (down.thread)
            down.thread->Cancel();
    for (auto& [tile, down] : downs_)
        if (down.thread)
            down.thread->WaitFor();
    downs_.clear();
    // Threads cancelled from a tile were told to stop earlier but may still be ending, so they are
    // waited for too.
    for (const auto& thread : cancelled_)
        thread->WaitFor();
    cancelled_.clear();
}

QPoint TfrmShowGroupSAInfo::TilePos(int i)
{
    return TilePos(i, kTileColumns);
}

// Gives the top left corner of tile i, filling rows from left to right. With two columns, tile 4
// is in column 0 of the third row: x is 5 and y is 2 * 55 + 5 = 115.
QPoint TfrmShowGroupSAInfo::TilePos(int i, int columns)
{
    const int column = i % columns;
    const int x = columns == kTileColumns ? column * 200 + ((column + 1) % kTileColumns) * 5 : 5 + column * 205;
    return {x, (i / columns) * kTileRowStep + kTileTop};
}

void TfrmShowGroupSAInfo::FitColumns()
{
    // The strip's width beside its scroll bar, which lies in the right margin.
    const int room = width() - 1 - kAttachRightMargin;
    int columns = kTileColumns;
    // Drops columns until the last one's right edge fits. At width 670 the room is 607 and three
    // columns end at 602, so they stay; at 600 the room is 537 and two columns, ending at 412, are
    // used.
    while (columns > 1 && TilePos(columns - 1, columns).x() + TResourceTile::kSize.width() > room)
        --columns;
    if (!tiles_ || columns == columns_)
        return;
    columns_ = columns;
    tiles_->SetShape({columns, kTileRowStep, kTileTop});
    // Existing tiles were placed for the old column count; tiles made later read columns_ in
    // MakeTile.
    for (const int index : tiles_->LiveRows())
        tiles_->At(index)->move(TilePos(index, columns));
    tileBox_->setFixedSize(TilePos(columns - 1, columns).x() + TResourceTile::kSize.width() + 5, tiles_->BoxHeight());
}

void TfrmShowGroupSAInfo::resizeEvent(QResizeEvent* e)
{
    TfmBaseP::resizeEvent(e);
    FitColumns();
}

int TfrmShowGroupSAInfo::TileCount() const
{
    // The pane may have no record yet, and a record may come without an attachment list; both
    // count as no tiles.
    return detail_ && detail_->attachfiles ? int(detail_->attachfiles->size()) : 0;
}

TResourceTile* TfrmShowGroupSAInfo::TileAt(int index) const
{
    // The cast holds because the strip gets its tiles from MakeTile alone.
    return static_cast<TResourceTile*>(tiles_->At(index));
}

QList<TResourceTile*> TfrmShowGroupSAInfo::LiveTiles() const
{
    QList<TResourceTile*> live;
    for (QWidget* tile : tiles_->Live())
        live.append(static_cast<TResourceTile*>(tile));
    return live;
}

// Takes over the record and refills the pane. A null record leaves the present content and its
// downloads as they are.
void TfrmShowGroupSAInfo::SetDetail(std::unique_ptr<tagGroupGetResourceInfoParam> detail)
{
    if (!detail)
        return;
    // Entries in downs_ are keyed by index, so leftovers would be shown on the new record's
    // attachments.
    EndDownloads();
    detail_ = std::move(detail);
    title_->setText(BoundedName(detail_->title));
    time_->SetFullText(ShortTimeText(detail_->uploaddate) + u' ' + IsolatedName(detail_->sendname));
    // The remark is set as plain text, so tags in it appear as typed.
    body_->setPlainText(detail_->remark);

    // Tells a StartDownload still waiting in its dialog that its index belongs to an earlier
    // record.
    ++detailSerial_;
    // The strip is empty while the scroll bar returns to the top, and only then gets the new
    // count.
    tiles_->Reset(0);
    scroll_->verticalScrollBar()->setValue(0);
    tiles_->Reset(TileCount());
    tileBox_->setFixedSize(TilePos(columns_ - 1, columns_).x() + TResourceTile::kSize.width() + 5, tiles_->BoxHeight());
}

TResourceTile* TfrmShowGroupSAInfo::MakeTile(int index)
{
    // The handlers capture the index, not the tile, because state is looked up by index and the
    // tile may be replaced by another for the same attachment.
    auto* tile = new TResourceTile(detail_->attachfiles->at(index), tileBox_);
    tile->move(TilePos(index, columns_));
    connect(tile, &TResourceTile::NameDoubleClicked, this, [this, index] { StartDownload(index); });
    connect(tile, &TResourceTile::ActionClicked, this, [this, index] { DoAction(index); });
    connect(tile, &TResourceTile::Pressed, this, [this, index] { TilePressed(index); });
    // A tile made in the middle of a download gets its bar and button at once from downs_.
    SetTileState(tile, index);
    return tile;
}

void TfrmShowGroupSAInfo::ShowState(int index)
{
    if (TResourceTile* tile = TileAt(index))
        SetTileState(tile, index);
}

void TfrmShowGroupSAInfo::SetTileState(TResourceTile* tile, int index)
{
    const auto it = downs_.find(index);
    // No entry means never started or cancelled, which looks the same as kNone.
    if (it == downs_.end()) {
        tile->ClearProgress();
        tile->SetAction(QStringLiteral("IDB_PNG_DELETEDEF"), false);
        return;
    }
    const DownFileState& down = it->second;
    tile->SetProgress(down.done, down.total);
    switch (down.state) {
    case kRunning: tile->SetAction(QStringLiteral("IDB_PNG_DELETEDEF"), true); break;
    case kFailed: tile->SetAction(QStringLiteral("IDB_PNG_DWONFAILON"), true); break;
    case kDone: tile->SetAction(QStringLiteral("IDB_PNG_OPENFILEDEF"), true); break;
    case kNone: tile->SetAction(QStringLiteral("IDB_PNG_DELETEDEF"), false); break;
    }
}

TfrmShowGroupSAInfo::DownState TfrmShowGroupSAInfo::StateOf(int tile) const
{
    const auto it = downs_.find(tile);
    return it == downs_.end() ? kNone : it->second.state;
}

QString TfrmShowGroupSAInfo::TargetOf(int tile) const
{
    const auto it = downs_.find(tile);
    return it == downs_.end() ? QString() : it->second.path;
}

// Asks for a target and starts saving one attachment. Only a running download is refused; after a
// failure or a finished save it asks again, and the new entry replaces the old one.
void TfrmShowGroupSAInfo::StartDownload(int tile)
{
    if (tile < 0 || tile >= TileCount() || StateOf(tile) == kRunning)
        return;
    // A copy, since the record it comes from can be replaced while the dialog is open.
    const tagGroupFileInfoParam file = detail_->attachfiles->at(tile);
    const int shown = detailSerial_;
    const QString path = AskSaveTarget(this, QString(), file.filename);
    if (path.isEmpty())
        return;
    // The pane may have been refilled while the dialogs were up.
    if (shown != detailSerial_ || StateOf(tile) == kRunning)
        return;
    DownFileState down;
    // Each start gets a new serial, so late messages of an earlier attempt at the same tile are
    // not taken for this one.
    down.serial = ++lastSerial_;
    down.path = path;
    down.state = kRunning;
    down.thread = std::make_shared<TResDownThread>(file.resid, path, Id(), down.serial);
    // Keeps a handle for the start below, as down is moved into the map first.
    auto thread = down.thread;
    // The entry must be in place before the thread starts, or its first messages would find no
    // matching serial.
    downs_[tile] = std::move(down);
    ShowState(tile);
    thread->StartThread();
}

void TfrmShowGroupSAInfo::TilePressed(int tile)
{
    // The keyboard's one way to a tile: save it first, open (show) it once saved, try again
    // after a failure. A running download is cancelled by its action button.
    switch (StateOf(tile)) {
    case kNone: StartDownload(tile); break;
    case kFailed:
    case kDone: DoAction(tile); break;
    case kRunning: break;
    }
}

void TfrmShowGroupSAInfo::DoAction(int tile)
{
    const auto it = downs_.find(tile);
    if (it == downs_.end())
        return;
    switch (it->second.state) {
    case kRunning:
        // The thread ends on its own within a tick and leaves no file.
        it->second.thread->Cancel();
        cancelled_.push_back(std::move(it->second.thread));
        downs_.erase(it);
        ShowState(tile);
        break;
    case kFailed: StartDownload(tile); break;
    case kDone: ShowInFolderOrSay(this, it->second.path); break;
    case kNone: break;
    }
}

// Finds the tile whose running download has this serial, or -1. Finished and failed entries are
// passed over, so a late message cannot change their result.
int TfrmShowGroupSAInfo::TileOfSerial(qintptr serial) const
{
    for (const auto& [tile, down] : downs_)
        if (down.serial == serial && down.state == kRunning)
            return tile;
    return -1;
}

// Takes the download threads' progress and done messages and leaves all others to the base class.
// wParam carries the download's serial.
void TfrmShowGroupSAInfo::Dispatch(WinMsgEvent& msg)
{
    using namespace winmsg::resourcepane;
    if (msg.msg != kResDownProgressMsg && msg.msg != kResDownDoneMsg) {
        TfmBaseP::Dispatch(msg);
        return;
    }
    const int tile = TileOfSerial(msg.wParam);
    if (tile < 0)
        return;  // cancelled, or replaced by a newer download
    DownFileState& down = downs_[tile];
    if (msg.msg == kResDownProgressMsg) {
        // The byte counts come from the thread, not from the message. The pointer is set here
        // because an entry has its thread for as long as it is kRunning.
        const TResDownThread::Moved moved = down.thread->TakeMoved();
        down.done = moved.done;
        down.total = moved.total;
        ShowState(tile);
        return;
    }
    // Only an lParam of 200 counts as success; any other value offers the retry button.
    down.state = msg.lParam == 200 ? kDone : kFailed;
    // The entry stays, since its path is needed to show the file. The counts stay too, so a
    // download that failed part way keeps its partly filled bar.
    down.thread.reset();
    ShowState(tile);
}
