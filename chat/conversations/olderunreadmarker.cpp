#include "chat/conversations/olderunreadmarker.h"

#include "core/base/log.h"
#include "core/store/storeerror.h"
#include "core/winmsg/workerthread.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>

// Where a slice reports: the marker, or nobody once it is gone. The marker clears it under the
// lock before it goes, so a report is posted to a live marker or not at all.
struct TOlderUnreadMarker::TReplyTo {
    std::mutex lock;
    QObject* marker = nullptr;
    std::function<void(const TOlderUnread& rows, bool done)> report;
};

namespace {

class TMarkSlice final : public WorkerThread {
public:
    TMarkSlice(std::shared_ptr<TOlderUnreadMarker::TReplyTo> replyTo, QString partnerId, TOlderUnread rows)
        : replyTo_(std::move(replyTo)), partnerId_(std::move(partnerId)), rows_(std::move(rows))
    {}
    bool Ran() const { return ran_; }

protected:
    void Execute() override
    {
        ran_ = true;
        bool done = true;
        try {
            done = DbMarkOlderRead(rows_, TOlderUnreadMarker::kRowsPerSlice) < TOlderUnreadMarker::kRowsPerSlice;
        } catch (const TStoreError& e) {
            // Left unread: the conversation's next opening takes them in again.
            WriteLog(QStringLiteral("conversation %1: %2").arg(partnerId_, QString::fromUtf8(e.what())));
        }
        std::lock_guard lock(replyTo_->lock);
        if (replyTo_->marker) {
            QMetaObject::invokeMethod(
                replyTo_->marker, [report = replyTo_->report, rows = rows_, done] { report(rows, done); },
                Qt::QueuedConnection);
        }
    }

private:
    std::shared_ptr<TOlderUnreadMarker::TReplyTo> replyTo_;
    QString partnerId_;
    TOlderUnread rows_;
    std::atomic<bool> ran_{false};
};

bool SameRows(const TOlderUnread& a, const TOlderUnread& b)
{
    return a.group == b.group && a.conversationId == b.conversationId && a.upTo == b.upTo;
}

}  // namespace

TOlderUnreadMarker::TOlderUnreadMarker(QObject* parent) : QObject(parent), replyTo_(std::make_shared<TReplyTo>())
{
    replyTo_->marker = this;
    replyTo_->report = [this](const TOlderUnread& rows, bool done) { SliceDone(rows, done); };
}

TOlderUnreadMarker::~TOlderUnreadMarker()
{
    std::lock_guard lock(replyTo_->lock);
    replyTo_->marker = nullptr;
}

void TOlderUnreadMarker::Add(const QString& partnerId, const TOlderUnread& rows)
{
    if (rows.conversationId.isEmpty())
        return;
    std::erase_if(pending_, [&](const TPending& p) { return p.partnerId == partnerId; });
    pending_.push_back({partnerId, rows});
    if (!sliceRunning_)
        StartSlice();
}

std::int64_t TOlderUnreadMarker::PendingUpTo(const QString& partnerId) const
{
    const auto found =
        std::find_if(pending_.begin(), pending_.end(), [&](const TPending& p) { return p.partnerId == partnerId; });
    return found == pending_.end() ? 0 : found->rows.upTo;
}

void TOlderUnreadMarker::StartSlice()
{
    while (!pending_.empty()) {
        const TPending& first = pending_.front();
        auto slice = std::make_shared<TMarkSlice>(replyTo_, first.partnerId, first.rows);
        slice->StartThread();
        if (!slice->Finished() || slice->Ran()) {
            sliceRunning_ = true;
            return;
        }
        // No thread to run it: left unread, as after a store error.
        WriteLog(QStringLiteral("conversation %1: older unread messages left unread").arg(first.partnerId));
        pending_.erase(pending_.begin());
    }
}

void TOlderUnreadMarker::SliceDone(const TOlderUnread& rows, bool done)
{
    sliceRunning_ = false;
    // A newer opening of the conversation may have replaced the rows meanwhile: they go on.
    if (done) {
        std::erase_if(pending_, [&](const TPending& p) { return SameRows(p.rows, rows); });
    }
    StartSlice();
}
