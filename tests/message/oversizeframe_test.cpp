// What the reader keeps of a frame too long to take: fed the whole frame in pieces, it keeps a
// few KiB at most, and what it keeps still parses as the push it was, with its sender.
#include <gtest/gtest.h>

#include "message/oversizeframe.h"
#include "message/recvparse.h"
#include "message/tcpframe.h"
#include "tests/message/pushbuilder.h"

#include <QtEndian>

namespace oversizeframe {

constexpr std::int64_t kDate = 1700000000123;
const QByteArray kCard = R"({"cardid":"card-7","s101":"Alice"})";
const QByteArray kTooLarge = R"({"attachfiles":[],"content":"too large","contenttype":0})"
                             "\n";

// A frame of `total` bytes: `head` (its length field is set here), `total - head - tail` bytes of
// content, then `tail`; fed in pieces of `piece` bytes, the content in pieces of 1 MiB.
void Feed(TOversizeFrame& keeper, QByteArray head, std::int64_t total, const QByteArray& tail, qsizetype piece)
{
    qToLittleEndian<std::int32_t>(std::int32_t(total), head.data());
    const auto inPieces = [&](const QByteArray& bytes) {
        for (qsizetype at = 0; at < bytes.size(); at += piece)
            keeper.Take(QByteArrayView(bytes).sliced(at, std::min(piece, bytes.size() - at)));
    };
    inPieces(head);
    const QByteArray filler(1 << 20, 'x');
    for (std::int64_t left = total - head.size() - tail.size(); left > 0; left -= filler.size())
        keeper.Take(QByteArrayView(filler).first(qsizetype(std::min<std::int64_t>(left, filler.size()))));
    inPieces(tail);
}

struct Shape {
    const char* name;
    std::int32_t command;
};

// The head of a chat push up to its content's byte count, and what follows the content.
QByteArray HeadOf(std::int32_t command, std::int64_t contentSize)
{
    PushBuilder b(command, "chat-big", 77);
    if (command == kCmdPushPerson || command == kCmdPushCompany10)
        b.u8(0).fixed("alice", 40).le64(kDate).u8(1);
    else
        b.fixed("alice", 40).le64(kDate).u8(1);
    return b.le32(std::int32_t(contentSize)).frame();
}

QByteArray TailOf(std::int32_t command, const QByteArray& card)
{
    PushBuilder ids(0);
    if (command == kCmdPushCompany10)
        ids.fixed("company-1", 40);
    if (command == kCmdPushGroup)
        ids.fixed("group-1", 40).fixed("extra", 40);
    if (command == kCmdPushFixGroup)
        ids.fixed("fixed-1", 40);
    return ids.counted(card).frame().mid(53);
}

class OversizeChatPush : public ::testing::TestWithParam<std::tuple<Shape, std::int64_t, qsizetype>> {};

TEST_P(OversizeChatPush, KeepsItsHeadAndIdsAndParsesWithTheContentGiven)
{
    const auto [shape, total, piece] = GetParam();
    const QByteArray tail = TailOf(shape.command, kCard);
    QByteArray head = HeadOf(shape.command, total - HeadOf(shape.command, 0).size() - tail.size());
    TOversizeFrame keeper(total);
    Feed(keeper, head, total, tail, piece);
    const QByteArray kept = keeper.Kept(kTooLarge);
    EXPECT_EQ(kept.size(), head.size() + kTooLarge.size() + tail.size());
    EXPECT_EQ(qFromLittleEndian<std::int32_t>(kept.constData()), kept.size());
    EXPECT_EQ(FrameCommand(kept), shape.command);
    EXPECT_EQ(FrameReader(kept).Int32(49), 77) << "the sequence value to acknowledge";
    switch (shape.command) {
    case kCmdPushPerson: {
        auto p = TTcpRecvParsePerson().Parse(kept);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->senderId, "alice");
        EXPECT_EQ(p->chatDate, kDate);
        EXPECT_EQ(p->content, QString::fromUtf8(kTooLarge));
        EXPECT_EQ(p->cardId, "card-7");
        EXPECT_EQ(p->senderName, "Alice");
        break;
    }
    case kCmdPushCompany10: {
        auto p = TTcpRecvParseCompany().Parse(kept);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->senderId, "alice");
        EXPECT_EQ(p->companyId, "company-1");
        EXPECT_EQ(p->senderName, "Alice");
        break;
    }
    case kCmdPushGroup: {
        auto p = TTcpRecvParseGroup().Parse(kept);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->senderId, "alice");
        EXPECT_EQ(p->groupId, "group-1");
        EXPECT_EQ(p->extraId, "extra");
        EXPECT_EQ(p->content, QString::fromUtf8(kTooLarge));
        EXPECT_EQ(p->senderName, "Alice");
        break;
    }
    case kCmdPushFixGroup: {
        auto p = TTcpRecvParseFixGroup().Parse(kept);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->senderId, "alice");
        EXPECT_EQ(p->groupId, "fixed-1");
        EXPECT_EQ(p->chatDate, kDate);
        EXPECT_EQ(p->cardId, "card-7");
        break;
    }
    default: FAIL();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Frames, OversizeChatPush,
    ::testing::Combine(::testing::Values(Shape{"Person", kCmdPushPerson}, Shape{"Company", kCmdPushCompany10},
                                         Shape{"Group", kCmdPushGroup}, Shape{"FixedGroup", kCmdPushFixGroup}),
                       ::testing::Values(std::int64_t(kMaxFrameSize) + 1, std::int64_t(1363149),
                                         std::int64_t(2000000000)),
                       ::testing::Values(qsizetype(1), qsizetype(5), qsizetype(4096))),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::to_string(std::get<1>(info.param)) + "_by"
            + std::to_string(std::get<2>(info.param));
    });

// What follows the content is long itself (a card text of a MiB): only the fixed ids stay, and
// the kept frame still parses, without the card.
TEST(OversizeFrame, ALongTailKeepsOnlyTheIds)
{
    const QByteArray card = R"({"cardid":"c","s101":")" + QByteArray(1 << 20, 'n') + R"("})";
    for (const std::int32_t command : {kCmdPushGroup, kCmdPushPerson}) {
        SCOPED_TRACE(command);
        const QByteArray tail = TailOf(command, card);
        const QByteArray head = HeadOf(command, 100);
        const std::int64_t total = head.size() + 100 + tail.size();
        TOversizeFrame keeper(total);
        Feed(keeper, head, total, tail, 4096);
        const QByteArray kept = keeper.Kept(kTooLarge);
        EXPECT_LE(kept.size(), head.size() + kTooLarge.size() + 80);
        if (command == kCmdPushGroup) {
            auto p = TTcpRecvParseGroup().Parse(kept);
            ASSERT_TRUE(p);
            EXPECT_EQ(p->groupId, "group-1");
            EXPECT_EQ(p->senderName, "");
        } else {
            auto p = TTcpRecvParsePerson().Parse(kept);
            ASSERT_TRUE(p);
            EXPECT_EQ(p->senderId, "alice");
            EXPECT_EQ(p->cardId, "");
        }
    }
}

// A content count that runs past the frame, or is negative: nothing after the content is
// looked for, and the sender still comes through.
TEST(OversizeFrame, AContentCountOutsideTheFrameKeepsTheHeadOnly)
{
    for (const std::int32_t count : {std::int32_t(2100000000), std::int32_t(-5)}) {
        SCOPED_TRACE(count);
        QByteArray head = HeadOf(kCmdPushPerson, count);
        const std::int64_t total = kMaxFrameSize + 10;
        TOversizeFrame keeper(total);
        Feed(keeper, head, total, {}, 4096);
        const QByteArray kept = keeper.Kept(kTooLarge);
        EXPECT_EQ(kept.size(), head.size() + kTooLarge.size());
        auto p = TTcpRecvParsePerson().Parse(kept);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->senderId, "alice");
    }
}

// Frames that are no chat push keep what tells what they were: a push its chat id and sequence
// value (to be acknowledged), an answer its result, key, chat id and date, anything else its
// header.
TEST(OversizeFrame, OtherFramesKeepTheirHead)
{
    struct Case {
        std::int32_t command;
        qsizetype kept;
    } cases[] = {{kCmdPushSystemToPerson, 53}, {21006, 53},        {61001, 69}, {61002, 69},
                 {kCmdForcedOffline, 9},       {kCmdHistoryEnd, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        QByteArray head = PushBuilder(c.command, "chat-x", 5).append(QByteArray(40, 'h')).frame();
        const std::int64_t total = kMaxFrameSize + 1;
        TOversizeFrame keeper(total);
        Feed(keeper, head, total, {}, 7);
        const QByteArray kept = keeper.Kept(kTooLarge);
        EXPECT_EQ(kept.size(), c.kept);
        EXPECT_EQ(kept.left(c.kept).mid(4), head.left(c.kept).mid(4));
        EXPECT_EQ(qFromLittleEndian<std::int32_t>(kept.constData()), c.kept);
    }
}

}  // namespace oversizeframe
