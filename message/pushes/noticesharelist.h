#pragma once
#include <QList>
#include <QString>

#include <mutex>

// A company notice (kind 1) or share (kind 11) that arrived for a company; the company page
// fetches what it announces.
struct tagNoticeShareParam {
    int kind = 0;
    QString companyId;

    friend bool operator==(const tagNoticeShareParam&, const tagNoticeShareParam&) = default;
};

// Markers filled by the receive thread and drained by the company page. The list's own mutex
// is held only while an entry is copied in or the whole list is taken out: no caller ever waits
// for another thread, and no other lock is taken, while holding it, so neither side can block
// the other for longer than a copy.
class TNoticeShareList {
public:
    // Adds the marker unless the same one still waits (a push delivered again); false then.
    bool Append(tagNoticeShareParam marker);
    // Every waiting marker in arrival order; the list is empty afterwards.
    QList<tagNoticeShareParam> TakeAll();
    bool IsEmpty() const;

private:
    mutable std::mutex m_;
    QList<tagNoticeShareParam> items_;
};

inline TNoticeShareList PendingNoticeShareList;
