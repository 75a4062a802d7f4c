#pragma once
#include "core/store/conversationopening.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

// Marks read, a slice at a time, the unread messages a conversation's opening left behind its
// page, so that the first frame waits for none of them. The slices run on a worker thread: a
// slice's commit now and then copies the store's log into its file (about 1,000 pages, two
// disk syncs), which would hold up a turn of the event loop well past a frame.
class TOlderUnreadMarker final : public QObject {
public:
    // About 2 ms of store work at rest: between two slices the store lock is free for the
    // program's own reads and writes.
    static constexpr int kRowsPerSlice = 500;

    explicit TOlderUnreadMarker(QObject* parent = nullptr);
    ~TOlderUnreadMarker() override;

    // The partner's rows to mark; they cover an earlier opening's, which they replace.
    void Add(const QString& partnerId, const TOlderUnread& rows);
    // The row id up to which the partner's unread messages wait to be marked; 0 when none do.
    std::int64_t PendingUpTo(const QString& partnerId) const;
    // True until every slice has been marked and reported back to this thread.
    bool Busy() const { return !pending_.empty(); }

    struct TReplyTo;

private:
    struct TPending {
        QString partnerId;
        TOlderUnread rows;
    };
    void StartSlice();
    void SliceDone(const TOlderUnread& rows, bool done);

    std::vector<TPending> pending_;
    std::shared_ptr<TReplyTo> replyTo_;
    bool sliceRunning_ = false;
};
