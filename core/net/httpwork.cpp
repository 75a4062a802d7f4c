/*
 * Turns byte counts of a transfer into signals for progress displays, along two paths. A
 * TIDHttpWork object serves one transfer and drives its bar, label, record and callback, while the
 * ModuleWork singleton serves the free functions and drives the attached form. On both paths the
 * begin call must come first, because it stores the total and resets the throttle that later
 * counts are measured against.
 */
#include "core/net/httpwork.h"

#include "core/base/log.h"

#include <QThread>
#include <QVariant>

#include <mutex>

namespace {
// Qt's progress slots take int, so the low 32 bits are kept: 4294967301 becomes 5.
int Low32(std::int64_t v)
{
    return static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)));
}

// Bars only need a new position when it shows: every change without a total, otherwise at
// each tenth of a per cent and at the end, which keeps queued events few on big files.
bool PositionWorthSending(std::int64_t count, std::int64_t total, std::int64_t& lastPermille)
{
    if (total <= 0 || count >= total)
        return true;
    // With a total of 5000, counts 10 and 14 both give 2, so the second is dropped; 15 gives 3 and
    // is sent.
    const std::int64_t permille = count * 1000 / total;
    if (permille == lastPermille)
        return false;
    lastPermille = permille;
    return true;
}

// Emits the module-wide progress; the wait box is connected to it.
class ModuleWork : public QObject {
    Q_OBJECT
public:
    static ModuleWork& Instance()
    {
        static ModuleWork* instance = new ModuleWork;
        return *instance;
    }
    void Attach(QObject* form)
    {
        std::lock_guard lock(mutex_);
        // Dropping every earlier connection first leaves at most one form attached, and makes a
        // null form a plain detach.
        disconnect(this, nullptr, nullptr, nullptr);
        if (form) {
            connect(this, SIGNAL(ProgressMax(int)), form, SLOT(SetProgressMax(int)));
            connect(this, SIGNAL(ProgressPosition(int)), form, SLOT(SetProgressPosition(int)));
        }
    }
    void Begin(std::int64_t size)
    {
        {
            std::lock_guard lock(mutex_);
            total_ = size;
            // No real value is -1, so the first count, even 0, is reported.
            lastPermille_ = -1;
        }
        // Emitted after the lock is released: a directly connected slot that calls Attach would
        // otherwise block on this non-recursive mutex.
        emit ProgressMax(Low32(size));
    }
    void Work(std::int64_t count)
    {
        {
            std::lock_guard lock(mutex_);
            if (!PositionWorthSending(count, total_, lastPermille_))
                return;
        }
        emit ProgressPosition(Low32(count));
    }
signals:
    void ProgressMax(int max);
    void ProgressPosition(int position);

private:
    std::mutex mutex_;
    std::int64_t total_ = 0;
    std::int64_t lastPermille_ = -1;
};
}  // namespace

void TIDHttpWork::Bind(QObject* progressBar)
{
    hasBar_ = false;
    if (!progressBar)
        return;
    // A worker reads nothing of a widget: its transfers hand over a relay made on their own
    // thread, which passes the moves on by queued signal.
    if (progressBar->thread() != QThread::currentThread()) {
        WriteLog(QStringLiteral("transfer progress: a bar of another thread is not moved"));
        return;
    }
    hasBar_ = true;
    connect(this, SIGNAL(MaximumChanged(int)), progressBar, SLOT(setMaximum(int)));
    connect(this, SIGNAL(PositionChanged(int)), progressBar, SLOT(setValue(int)));
    // An unset property yields null, and the bar then works without a label.
    if (QObject* label = progressBar->property(kLabelProperty).value<QObject*>()) {
        hasLabel_ = true;
        connect(this, SIGNAL(LabelTextChanged(QString)), label, SLOT(setText(QString)));
    }
}

void TIDHttpWork::SetTransfer(taglistattachdownparam* record, TransferCallback callback)
{
    record_ = record;
    callback_ = std::move(callback);
}

void TIDHttpWork::OnWorkBegin(std::int64_t size)
{
    if (hasBar_)
        emit MaximumChanged(Low32(size));
    total_ = size;
    lastPermille_ = -1;
    if (record_) {
        record_->total = size;
        if (callback_)
            callback_(record_);
    }
}

void TIDHttpWork::OnWork(std::int64_t count)
{
    if (hasBar_) {
        const int position = Low32(count);
        // The cheap comparison runs first, so a repeated position leaves lastPermille_ untouched.
        if (position != lastPosition_ && PositionWorthSending(count, total_, lastPermille_)) {
            lastPosition_ = position;
            emit PositionChanged(position);
        }
    }
    if (hasLabel_) {
        // The text moves in whole per cents, so comparing it with the last one throttles the label
        // independently of the bar.
        const QString text = PercentText(count, total_);
        if (text != lastText_) {
            lastText_ = text;
            emit LabelTextChanged(text);
        }
    }
    // The record and callback are not throttled: they see every count, synchronously on the
    // calling thread.
    if (record_) {
        record_->received = count;
        if (callback_)
            callback_(record_);
    }
}

QString TIDHttpWork::PercentText(std::int64_t count, std::int64_t total)
{
    // The division is done in integers before the conversion: 1999 of 3000 gives 66 and so
    // "66.00%".
    double percent = total > 0 ? static_cast<double>(count * 100 / total) : 0.0;
    if (percent > 100)
        percent = 100;
    return QString::asprintf("%.2f%%", percent);
}

void SetHttpWaitForm(QObject* form)
{
    ModuleWork::Instance().Attach(form);
}

void HttpModuleWorkBegin(std::int64_t size)
{
    ModuleWork::Instance().Begin(size);
}

void HttpModuleWork(std::int64_t count)
{
    ModuleWork::Instance().Work(count);
}

#include "httpwork.moc"
