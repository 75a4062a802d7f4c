#pragma once
#include <QByteArray>
#include <QString>

#include <utility>

// A small file of fixed size, made at its full size while the disk has room and from then on
// only written over in place: such a write needs no new space, so it still succeeds once the
// disk is full. Private to the user (mode 0600).
class TInPlaceFile {
public:
    TInPlaceFile(QString path, qint64 size) : path_(std::move(path)), size_(size) {}

    // Makes the file at its full size where it is missing or shorter; false when it cannot.
    bool Prepare() const;
    // What was last written (the bytes before the padding); empty when there is no file.
    QByteArray Read() const;
    // Writes `bytes` over the file, padded to the full size, and waits for the disk; false when
    // the file is missing or short, `bytes` does not fit, or the write fails.
    bool Write(const QByteArray& bytes) const;
    qint64 Size() const { return size_; }

private:
    QString path_;
    qint64 size_;
};
