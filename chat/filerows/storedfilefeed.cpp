/*
 * Works through a queue of jobs on a zero-interval single-shot timer: Add appends a job, and each
 * Next does one step of the front job and restarts the timer while jobs remain. A job first offers
 * the files it came with, then reads the store slice by slice.
 */
#include "chat/filerows/storedfilefeed.h"

#include "chat/filerows/filerowlist.h"
#include "core/base/log.h"
#include "core/store/messagestore.h"
#include "core/store/storeerror.h"

#include <utility>

TStoredFileFeed::TStoredFileFeed(TFileRowList* rows, std::function<void()> rowsAdded)
    : QObject(rows), rows_(rows), rowsAdded_(std::move(rowsAdded))
{
    // A timer, not a posted call: the event loop paints and serves input between two slices.
    timer_.setSingleShot(true);
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, &TStoredFileFeed::Next);
}

void TStoredFileFeed::Add(const QString& chatId, QList<tagChatAttachment> first, int from, std::int64_t time,
                          const QString& sender, bool group)
{
    jobs_.push_back({chatId, std::move(first), from, time, sender, group});
    timer_.start();
}

void TStoredFileFeed::Next()
{
    if (jobs_.empty())
        return;
    Job& job = jobs_.front();
    if (!job.first.isEmpty()) {
        // The exchange empties first, so the job's next turn reads the store.
        Offer(std::exchange(job.first, {}), job);
    } else {
        QList<tagChatAttachment> slice;
        try {
            slice = DbAttachSlice(job.chatId, job.from, kSlice);
        } catch (const TStoreError& e) {
            WriteLog(QStringLiteral("chat box: files of %1 not read: %2").arg(job.chatId, QString::fromUtf8(e.what())));
        }
        // Counts the files read, before the downloaded ones are dropped. A short slice ends the
        // job, and so does a failed read, which leaves the slice empty.
        job.from += int(slice.size());
        const bool last = slice.size() < kSlice;
        QList<tagChatAttachment> waiting;
        for (tagChatAttachment& file : slice)
            if (file.status != 1 || file.pathfile.isEmpty())
                waiting.append(std::move(file));
        Offer(std::move(waiting), job);
        // Removed only after Offer, as job refers to the front element.
        if (last)
            jobs_.pop_front();
    }
    if (!jobs_.empty())
        timer_.start();
}

void TStoredFileFeed::Offer(QList<tagChatAttachment> files, const Job& job)
{
    if (files.isEmpty())
        return;
    for (tagChatAttachment& file : files) {
        file.reserved2 = job.time;
        file.reserved3 = job.sender;
    }
    rows_->AddReceivedRows(files, job.group);
    if (rowsAdded_)
        rowsAdded_();
}
