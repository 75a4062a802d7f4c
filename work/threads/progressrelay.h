#pragma once
#include <QObject>

#include <functional>

// Moves a progress display (the wait box's ProgressSink): done of total bytes. Called on the
// transferring thread, so an operation thread never holds a pointer to a widget.
using TransferProgress = std::function<void(qint64 done, qint64 total)>;

// The transport moves bar-like objects (their setMaximum and setValue slots); this one hands
// the moves on to a progress function. It is made on the transferring thread, so the
// transport's signals reach it directly and the function runs there.
class ProgressRelay final : public QObject {
    Q_OBJECT
public:
    explicit ProgressRelay(TransferProgress sink) : sink_(std::move(sink)) {}
    // What to hand the transfer: this, or null when nobody watches.
    QObject* Bar() { return sink_ ? this : nullptr; }

public slots:
    // The transport sends the low 32 bits of its counts; read unsigned they stay right up to
    // 4 GiB.
    void setMaximum(int maximum)
    {
        total_ = static_cast<quint32>(maximum);
        sink_(0, total_);
    }
    void setValue(int value) { sink_(static_cast<quint32>(value), total_); }

private:
    TransferProgress sink_;
    qint64 total_ = 0;
};
