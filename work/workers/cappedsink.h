#pragma once
#include <QIODevice>

// A write-only device that passes bytes on to `target` until `limit` bytes have gone through
// and then refuses every write, so that a transfer into it stops at the limit.
class TCappedSink final : public QIODevice {
public:
    TCappedSink(QIODevice* target, qint64 limit) : target_(target), limit_(limit) {}

    bool Exceeded() const { return exceeded_; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override
    {
        if (exceeded_ || written_ + length > limit_) {
            exceeded_ = true;
            setErrorString(QStringLiteral("more than %1 bytes").arg(limit_));
            return -1;
        }
        const qint64 n = target_->write(data, length);
        if (n != length) {
            setErrorString(target_->errorString());
            return -1;
        }
        written_ += n;
        return n;
    }

private:
    QIODevice* target_;
    qint64 limit_;
    qint64 written_ = 0;
    bool exceeded_ = false;
};
