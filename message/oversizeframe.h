#pragma once
#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>

// What the reader keeps of a frame longer than the client takes, while it reads the rest and
// drops it: the head that names the frame (the command; a push's chat id and sequence value;
// an answer's result, key, chat id and date), and of a chat push its sender, time and the ids
// after its content. A few KiB at most, however long the frame says it is. Fed the frame's
// bytes in order, from its first (the length field).
class TOversizeFrame {
public:
    explicit TOversizeFrame(std::int64_t total) : total_(total) {}

    void Take(QByteArrayView bytes);
    // A frame of the same command made of what was kept, its length field set to its size. A
    // chat push carries `content` in place of its own; the fields after the content stay whole
    // when they were short, else only the fixed-width ids among them.
    QByteArray Kept(QByteArrayView content) const;

    // The most bytes kept after a chat push's content.
    static constexpr qsizetype kMostTail = 4096;

private:
    qsizetype HeadWanted() const;
    std::int64_t ContentEnd() const;

    const std::int64_t total_;
    std::int64_t at_ = 0;  // frame offset of the next byte taken
    QByteArray head_;
    QByteArray tail_;
    std::int64_t tailSeen_ = 0;
};
