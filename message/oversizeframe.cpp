/*
 * Takes in a frame too long to keep whole, piece by piece, and makes a shorter frame of it. Take
 * splits the bytes into a head that is kept, content that is only counted and a tail kept up to a
 * limit, with at_ as the position in the frame across calls. Kept joins the head, a replacement
 * content and the tail, and rewrites the counts to match.
 */
#include "message/oversizeframe.h"

#include "message/tcpframe.h"

#include <QtEndian>

#include <algorithm>

namespace {

// 9 + 40 + 4 bytes.
constexpr qsizetype kPushHeadSize = 53;    // header, chat id, sequence value
// 9 + 4 + 8 + 40 + 8 bytes.
constexpr qsizetype kAnswerHeadSize = 69;  // header, result, key, chat id, date

// Where a chat push's content begins (its byte count is the four bytes before), and the width of
// the fixed ids right after it; nothing for frames of other commands.
struct ChatLayout {
    qsizetype contentStart = 0;
    qsizetype idsAfter = 0;
};

ChatLayout LayoutOf(std::int32_t command)
{
    switch (command) {
    case kCmdPushPerson:
    case kCmdPushPerson12: return {107, 0};
    case kCmdPushCompany10:
    case kCmdPushCompany11: return {107, 40};
    case kCmdPushGroup: return {106, 80};
    case kCmdPushFixGroup: return {106, 40};
    default: return {};
    }
}

}  // namespace

// The answer grows as the head fills: the header first, because the command is read from it, then
// for a person push 107. Take therefore asks again after each piece.
qsizetype TOversizeFrame::HeadWanted() const
{
    const auto command = FrameCommand(head_);
    if (!command)
        return kFrameHeaderSize;
    if (const ChatLayout chat = LayoutOf(*command); chat.contentStart > 0)
        return chat.contentStart;
    if (*command >= kCmdPushFirst && *command <= kCmdPushLast)
        return kPushHeadSize;
    if (*command >= kCmdAnswerFirst && *command <= kCmdAnswerLast)
        return kAnswerHeadSize;
    return kFrameHeaderSize;
}

std::int64_t TOversizeFrame::ContentEnd() const
{
    const auto command = FrameCommand(head_);
    const ChatLayout chat = command ? LayoutOf(*command) : ChatLayout{};
    // Without a known content start all the rest counts as content, so no tail is kept.
    if (chat.contentStart == 0 || head_.size() < chat.contentStart)
        return total_;
    // A group push has its count at 102; a value of 5000 puts the end at 106 + 5000 = 5106.
    const std::int32_t count = qFromLittleEndian<std::int32_t>(head_.constData() + chat.contentStart - 4);
    // A count that runs past the frame leaves nothing after the content.
    if (count < 0 || chat.contentStart + std::int64_t(count) > total_)
        return total_;
    return chat.contentStart + count;
}

void TOversizeFrame::Take(QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        if (const qsizetype wanted = HeadWanted(); head_.size() < wanted) {
            const qsizetype n = std::min(bytes.size(), wanted - head_.size());
            head_.append(bytes.first(n));
            at_ += n;
            bytes = bytes.sliced(n);
            continue;
        }
        if (const std::int64_t end = ContentEnd(); at_ < end) {
            const qsizetype n = qsizetype(std::min<std::int64_t>(bytes.size(), end - at_));
            at_ += n;
            bytes = bytes.sliced(n);
            continue;
        }
        // tailSeen_ also counts the bytes dropped here, which is how Kept knows that the tail was
        // cut.
        tail_.append(bytes.first(std::min(bytes.size(), kMostTail - tail_.size())));
        tailSeen_ += bytes.size();
        at_ += bytes.size();
        bytes = {};
    }
}

QByteArray TOversizeFrame::Kept(QByteArrayView content) const
{
    QByteArray out = head_;
    const auto command = FrameCommand(head_);
    const ChatLayout chat = command ? LayoutOf(*command) : ChatLayout{};
    // A head that ended early gets no content, as its count field may not be there to rewrite.
    if (chat.contentStart > 0 && out.size() == chat.contentStart) {
        qToLittleEndian<std::int32_t>(std::int32_t(content.size()), out.data() + chat.contentStart - 4);
        out.append(content);
        // Of a cut tail only the fixed ids are kept, so no field broken off midway follows them.
        out.append(tailSeen_ > kMostTail ? tail_.first(std::min(chat.idsAfter, tail_.size())) : tail_);
    }
    // A company push with 20 bytes of new content and just its ids behind them gets the length 107
    // + 20 + 40 = 167.
    if (out.size() >= 4)
        qToLittleEndian<std::int32_t>(std::int32_t(out.size()), out.data());
    return out;
}
