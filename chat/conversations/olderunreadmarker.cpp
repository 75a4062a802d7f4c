#include "chat/conversations/olderunreadmarker.h"

#include "core/base/log.h"
#include "core/store/storeerror.h"

#include <algorithm>

TOlderUnreadMarker::TOlderUnreadMarker(QObject* parent) : QObject(parent)
{
    sliceTimer_.setInterval(0);
    connect(&sliceTimer_, &QTimer::timeout, this, &TOlderUnreadMarker::MarkSlice);
}

void TOlderUnreadMarker::Add(const QString& partnerId, const TOlderUnread& rows)
{
    if (rows.conversationId.isEmpty())
        return;
    std::erase_if(pending_, [&](const TPending& p) { return p.partnerId == partnerId; });
    pending_.push_back({partnerId, rows});
    sliceTimer_.start();
}

std::int64_t TOlderUnreadMarker::PendingUpTo(const QString& partnerId) const
{
    const auto found =
        std::find_if(pending_.begin(), pending_.end(), [&](const TPending& p) { return p.partnerId == partnerId; });
    return found == pending_.end() ? 0 : found->rows.upTo;
}

void TOlderUnreadMarker::MarkSlice()
{
    if (pending_.empty()) {
        sliceTimer_.stop();
        return;
    }
    const TPending& first = pending_.front();
    bool done = true;
    try {
        done = DbMarkOlderRead(first.rows, kRowsPerSlice) < kRowsPerSlice;
    } catch (const TStoreError& e) {
        // Left unread: the conversation's next opening takes them in again.
        WriteLog(QStringLiteral("conversation %1: %2").arg(first.partnerId, QString::fromUtf8(e.what())));
    }
    if (done)
        pending_.erase(pending_.begin());
    if (pending_.empty())
        sliceTimer_.stop();
}
