#pragma once
#include "chat/filerows/filerow.h"

#include <QScrollArea>

#include <functional>

class QVBoxLayout;

// The file column's list of a chat box: rows stacked at the top, newest first. Rows are found
// by their id; a row removed while its own link's click is being handled goes after the click.
class TFileRowList final : public QScrollArea {
    Q_OBJECT
public:
    explicit TFileRowList(QWidget* parent = nullptr);

    // The box narrows its file column to `width` through this when the last row went.
    void SetColumnWidthCallback(std::function<void(int width)> narrow) { narrow_ = std::move(narrow); }

    // Adds a received file's row (person or group chat) and resorts; returns its id.
    int AddReceivedRow(const tagChatAttachment& file, bool group);
    // Adds an upload's row that started at `startMs` and resorts; returns its id.
    int AddUploadRow(const QString& fileName, std::int64_t startMs);

    // Newest first by each row's time; uploads by the time they started.
    void ResortFileRows();
    // Takes the row out; the last row going narrows the column to 8 pixels. Unknown ids do
    // nothing.
    void RemoveFileRow(int rowId);

    TFileRow* Row(int rowId) const;
    // A transfer's progress report for row `rowId`, callable from any thread: it reaches the row
    // on the main thread, and nothing happens when the list or the row has gone by then.
    std::function<void(qint64 done, qint64 total)> ProgressSink(int rowId);
    // In the order shown, top first.
    QList<TFileRow*> Rows() const { return rows_; }

    static constexpr int kClosedColumnWidth = 8;

signals:
    void LinkClicked(int rowId);

private:
    int Add(TFileRow* row);

    QWidget* body_;
    QVBoxLayout* column_;
    QList<TFileRow*> rows_;
    int nextId_ = 1;
    std::function<void(int)> narrow_;
};
