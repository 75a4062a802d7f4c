#pragma once
#include "core/store/conversationopening.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <vector>

// Marks read, a slice per turn of the event loop, the unread messages a conversation's opening
// left behind its page, so that the first frame waits for none of them.
class TOlderUnreadMarker final : public QObject {
public:
    // About 2 ms of store work at rest: a slice fits a frame with room for the paint.
    static constexpr int kRowsPerSlice = 500;

    explicit TOlderUnreadMarker(QObject* parent = nullptr);

    // The partner's rows to mark; they cover an earlier opening's, which they replace.
    void Add(const QString& partnerId, const TOlderUnread& rows);
    // The row id up to which the partner's unread messages wait to be marked; 0 when none do.
    std::int64_t PendingUpTo(const QString& partnerId) const;
    bool Busy() const { return !pending_.empty(); }

private:
    struct TPending {
        QString partnerId;
        TOlderUnread rows;
    };
    void MarkSlice();

    std::vector<TPending> pending_;
    QTimer sliceTimer_;
};
