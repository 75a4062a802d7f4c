#pragma once
#include "chat/filerows/filerow.h"

#include <QList>
#include <QScrollArea>

#include <functional>
#include <vector>

class TRowWindow;

// What one row of the file column shows, kept by the list while the row's widget is out of view.
struct TFileRowEntry {
    int rowId = 0;
    TFileRow::Kind kind = TFileRow::Kind::PersonFile;
    std::int64_t sortTime = 0;
    // Held by the list: the received file (its time in reserved2, a group's sender in
    // reserved3), or an upload's name and start.
    const tagChatAttachment* file = nullptr;
    bool downloading = false;
    qint64 done = 0;
    qint64 total = 0;
};

// The file column's list of a chat box: rows stacked at the top, newest first. The rows live as
// entries; a row's widget exists only while it is in or near the view (or holds the focus), so
// a message of ten thousand files costs what a screenful costs. Rows are found by their id; a
// row removed while its own link's click is being handled goes after the click.
class TFileRowList final : public QScrollArea {
    Q_OBJECT
public:
    explicit TFileRowList(QWidget* parent = nullptr);
    ~TFileRowList() override;

    // The box narrows its file column to `width` through this when the last row went.
    void SetColumnWidthCallback(std::function<void(int width)> narrow) { narrow_ = std::move(narrow); }

    // Adds the rows of received files (person or group chat) in their place; returns the id of
    // the first, the others following in order. One message's files come in one call.
    int AddReceivedRows(const QList<tagChatAttachment>& files, bool group);
    int AddReceivedRow(const tagChatAttachment& file, bool group) { return AddReceivedRows({file}, group); }
    // Adds an upload's row that started at `startMs` in its place; returns its id.
    int AddUploadRow(const QString& fileName, std::int64_t startMs);

    // Takes the row out; the last row going narrows the column to 8 pixels. Unknown ids do
    // nothing.
    void RemoveFileRow(int rowId);
    // A received row's download runs (link "取消", bar shown from 0) or stops (link "下载").
    void SetDownloading(int rowId, bool on);

    // Null for an unknown id.
    const TFileRowEntry* Entry(int rowId) const;
    // Row `index` from the top.
    const TFileRowEntry& EntryAt(int index) const { return entries_[size_t(index)]; }
    int Count() const { return int(entries_.size()); }
    // The row's widget while it is made (in or near the view), else null.
    TFileRow* Row(int rowId) const;
    // The widgets made now, top first.
    QList<TFileRow*> MadeRows() const;
    // A transfer's progress report for row `rowId`, callable from any thread: it reaches the row
    // on the main thread, and nothing happens when the list or the row has gone by then.
    std::function<void(qint64 done, qint64 total)> ProgressSink(int rowId);

    static constexpr int kClosedColumnWidth = 8;

signals:
    void LinkClicked(int rowId);

private:
    // Index of the row with that id, -1 for none.
    int IndexOf(int rowId) const;
    // Keeps `files` as the records of the rows from the next id on, and puts their rows into
    // their places.
    int AddBatch(QList<tagChatAttachment> files, TFileRow::Kind kind);
    void Insert(std::vector<TFileRowEntry> added);
    QWidget* MakeRow(int index);
    QRect RowPlace(int index) const;
    void PlaceMadeRows();

    QWidget* body_;
    TRowWindow* window_;
    // The records as they came, each call's under the id of its first row: the rows of one
    // message share its list of files, so ten thousand rows copy no record.
    struct Batch {
        int firstId = 0;
        QList<tagChatAttachment> files;
    };
    // Newest first; rows of one time in the order they came, which is the order of their ids.
    std::vector<TFileRowEntry> entries_;
    std::vector<Batch> batches_;  // by first id
    int rowStep_;
    int nextId_ = 1;
    std::function<void(int)> narrow_;
};
