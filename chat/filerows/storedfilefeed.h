#pragma once
#include "records/chatrecords.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <deque>
#include <functional>

class TFileRowList;

// The files of received messages that wait in the message store, put into a chat box's file
// column a slice per turn of the event loop: a page of messages with thousands of files each
// opens without reading them, and every file still gets its row. Files already downloaded get
// none, as in the history.
class TStoredFileFeed final : public QObject {
public:
    // `rowsAdded` runs after each slice that added rows.
    TStoredFileFeed(TFileRowList* rows, std::function<void()> rowsAdded);

    // Offers `first` (read already), then the message's stored files from the one at `from` on,
    // in the store's order. Each gets the message's `time` and, in a group, its `sender`.
    void Add(const QString& chatId, QList<tagChatAttachment> first, int from, std::int64_t time, const QString& sender,
             bool group);
    // Files are still to be read.
    bool Feeding() const { return !jobs_.empty(); }

    // A slice's read and rows take a few milliseconds.
    static constexpr int kSlice = 1000;

private:
    struct Job {
        QString chatId;
        QList<tagChatAttachment> first;
        int from = 0;
        std::int64_t time = 0;
        QString sender;
        bool group = false;
    };
    void Next();
    void Offer(QList<tagChatAttachment> files, const Job& job);

    TFileRowList* rows_;
    std::function<void()> rowsAdded_;
    std::deque<Job> jobs_;
    QTimer timer_;
};
