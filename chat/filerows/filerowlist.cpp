/*
 * Keeps the file rows as a sorted vector of entries and has a row window make widgets for them
 * through MakeRow. New files pass through AddBatch, which stores their records and numbers them,
 * then Insert, which sorts the entries into place and tells the window. The entry is the lasting
 * state: download and progress changes are written there first and then to the widget if one is
 * made, so a row made later shows the same. The entries, the window's rows and the body's height
 * have to change together.
 */
#include "chat/filerows/filerowlist.h"

#include "shell/controls/linklabel.h"
#include "shell/controls/rowwindow.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>
#include <iterator>

namespace {

// The gap between two rows.
constexpr int kRowGap = 1;

// The list's order: newest first, rows of one time in the order they came.
bool Above(const TFileRowEntry& a, const TFileRowEntry& b)
{
    // The id breaks ties, so no two entries rank equal and IndexOf can find one by binary search.
    return a.sortTime != b.sortTime ? a.sortTime > b.sortTime : a.rowId < b.rowId;
}

}  // namespace

TFileRowList::TFileRowList(QWidget* parent) : QScrollArea(parent), rowStep_(TFileRow::kPersonHeight + kRowGap)
{
    setObjectName(QStringLiteral("FileRows"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The rows' links take the focus; the frame around them is no control.
    setFocusPolicy(Qt::NoFocus);
    body_ = new QWidget;
    body_->setFixedHeight(0);
    setWidget(body_);
    window_ = new TRowWindow(this, body_, {1, rowStep_, 0}, [this](int index) { return MakeRow(index); });
    window_->SetPageEitherSide(true);
    window_->SetStops([](QWidget* row) { return QList<QWidget*>{static_cast<TFileRow*>(row)->LinkLabel()}; });
}

TFileRowList::~TFileRowList()
{
    // The rows go before the entries: none may be made from entries that are gone.
    delete window_;
}

int TFileRowList::AddReceivedRows(const QList<tagChatAttachment>& files, bool group)
{
    if (group && !files.isEmpty() && rowStep_ < TFileRow::kGroupHeight + kRowGap) {
        // Rows of one list stand in slots of one height: the tallest kind it holds.
        rowStep_ = TFileRow::kGroupHeight + kRowGap;
        // Set before AddBatch, whose Insert places the rows by the new step. The step never
        // shrinks, so person files added later get the tall slots too.
        window_->SetShape({1, rowStep_, 0});
    }
    return AddBatch(files, group ? TFileRow::Kind::GroupFile : TFileRow::Kind::PersonFile);
}

int TFileRowList::AddUploadRow(const QString& fileName, std::int64_t startMs)
{
    tagChatAttachment upload;
    upload.filename = fileName;
    upload.reserved2 = startMs;
    return AddBatch({upload}, TFileRow::Kind::Upload);
}

int TFileRowList::AddBatch(QList<tagChatAttachment> files, TFileRow::Kind kind)
{
    const int first = nextId_;
    if (files.isEmpty())
        return first;
    // A batch's ids are consecutive, so an id less firstId is its place in files: three files from
    // id 1 leave 4 for the next batch.
    nextId_ += int(files.size());
    batches_.push_back({first, std::move(files)});
    // The entries point at these records. The pointers hold when batches_ grows, as a moved QList
    // keeps its elements where they are; resizing or detaching a kept list would break them.
    const QList<tagChatAttachment>& kept = batches_.back().files;
    std::vector<TFileRowEntry> added;
    added.reserve(size_t(kept.size()));
    for (qsizetype i = 0; i < kept.size(); ++i)
        added.push_back({first + int(i), kind, kept.at(i).reserved2, &kept.at(i)});
    Insert(std::move(added));
    return first;
}

void TFileRowList::Insert(std::vector<TFileRowEntry> added)
{
    // The rows of one time go in together after the rows of that time already there (their ids
    // are the newest), in one move of the rows below: one message's files cost one pass.
    if (!std::is_sorted(added.begin(), added.end(), Above))
        std::stable_sort(added.begin(), added.end(), Above);
    for (auto run = added.begin(); run != added.end();) {
        // Each pass takes the entries of one time. With times 9, 7 in the list and 9, 9, 5 added,
        // the two 9s go in at index 1 and the 5 then at index 4.
        const auto runEnd = std::find_if(run, added.end(),
                                         [time = run->sortTime](const TFileRowEntry& e) { return e.sortTime != time; });
        const auto at = std::upper_bound(entries_.begin(), entries_.end(), *run, Above);
        const int index = int(at - entries_.begin());
        entries_.insert(at, std::make_move_iterator(run), std::make_move_iterator(runEnd));
        // No gap follows the last row: three rows at a step of 61 need 182 pixels.
        body_->setFixedHeight(std::max(0, int(entries_.size()) * rowStep_ - kRowGap));
        window_->Insert(index, int(runEnd - run));
        run = runEnd;
    }
    PlaceMadeRows();
}

QWidget* TFileRowList::MakeRow(int index)
{
    const TFileRowEntry& entry = entries_[size_t(index)];
    TFileRow* row = entry.kind == TFileRow::Kind::Upload ? new TFileRow(entry.rowId, entry.file->filename, body_)
                                                         : new TFileRow(entry.rowId, entry.kind, *entry.file, body_);
    if (entry.downloading)
        row->SetDownloading(true);
    // Progress comes after SetDownloading, which sets the row back to 0.
    if (entry.downloading || entry.kind == TFileRow::Kind::Upload)
        row->SetProgress(entry.done, entry.total);
    row->setFixedHeight(rowStep_ - kRowGap);
    row->setGeometry(RowPlace(index));
    connect(row, &TFileRow::LinkClicked, this, &TFileRowList::LinkClicked);
    return row;
}

QRect TFileRowList::RowPlace(int index) const
{
    return {0, index * rowStep_, body_->width(), rowStep_ - kRowGap};
}

void TFileRowList::PlaceMadeRows()
{
    for (const int index : window_->LiveRows()) {
        QWidget* row = window_->At(index);
        row->setFixedHeight(rowStep_ - kRowGap);
        row->setGeometry(RowPlace(index));
    }
}

void TFileRowList::RemoveFileRow(int rowId)
{
    const int index = IndexOf(rowId);
    if (index < 0)
        return;
    // The entry goes before the window is told, so a row the window makes from then on reads the
    // shifted entries. The record stays in its batch, because the other rows' pointers and
    // IndexOf's arithmetic rely on its list.
    entries_.erase(entries_.begin() + index);
    window_->Remove(index);
    PlaceMadeRows();
    body_->setFixedHeight(std::max(0, int(entries_.size()) * rowStep_ - kRowGap));
    if (entries_.empty() && narrow_)
        narrow_(kClosedColumnWidth);
}

void TFileRowList::SetDownloading(int rowId, bool on)
{
    const int index = IndexOf(rowId);
    if (index < 0 || entries_[size_t(index)].kind == TFileRow::Kind::Upload)
        return;
    TFileRowEntry& entry = entries_[size_t(index)];
    entry.downloading = on;
    entry.done = 0;
    entry.total = 0;
    if (TFileRow* row = Row(rowId))
        row->SetDownloading(on);
}

int TFileRowList::IndexOf(int rowId) const
{
    // Finds the last batch that starts at or before the id. With batches of three files at 1 and
    // two at 4, id 5 is file 1 of the second, while id 6 lies past its end and gives -1.
    const auto batch = std::upper_bound(batches_.begin(), batches_.end(), rowId,
                                        [](int id, const Batch& b) { return id < b.firstId; });
    if (batch == batches_.begin())
        return -1;
    const Batch& holder = *std::prev(batch);
    if (rowId - holder.firstId >= holder.files.size())
        return -1;
    TFileRowEntry key;
    key.rowId = rowId;
    key.sortTime = holder.files.at(rowId - holder.firstId).reserved2;
    const auto it = std::lower_bound(entries_.begin(), entries_.end(), key, Above);
    // For a removed row the search stops at its neighbour or the end, so the id has to be
    // compared.
    return it != entries_.end() && it->rowId == rowId ? int(it - entries_.begin()) : -1;
}

const TFileRowEntry* TFileRowList::Entry(int rowId) const
{
    const int index = IndexOf(rowId);
    // Points into entries_, so it is good only until rows are next added or removed.
    return index < 0 ? nullptr : &entries_[size_t(index)];
}

TFileRow* TFileRowList::Row(int rowId) const
{
    const int index = IndexOf(rowId);
    return index < 0 ? nullptr : static_cast<TFileRow*>(window_->At(index));
}

QList<TFileRow*> TFileRowList::MadeRows() const
{
    QList<TFileRow*> rows;
    for (QWidget* row : window_->Live())
        rows.append(static_cast<TFileRow*>(row));
    return rows;
}

std::function<void(qint64, qint64)> TFileRowList::ProgressSink(int rowId)
{
    QPointer<TFileRowList> rows = this;
    return [rows, rowId](qint64 done, qint64 total) {
        // Posted to the application object, which does not depend on the list's life; the list is
        // looked at only inside the queued call.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [rows, rowId, done, total] {
                if (!rows)
                    return;
                // Looked up on arrival, as rows added or removed since the report may have shifted
                // the index.
                const int index = rows->IndexOf(rowId);
                if (index < 0)
                    return;
                TFileRowEntry& entry = rows->entries_[size_t(index)];
                entry.done = done;
                entry.total = total;
                if (TFileRow* row = rows->Row(rowId))
                    row->SetProgress(done, total);
            },
            Qt::QueuedConnection);
    };
}
