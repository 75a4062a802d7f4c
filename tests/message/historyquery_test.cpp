/*
 * Checks the bytes of a history request and the gathering of its answer, in memory and without a
 * connection. The parameterised test builds a request from chat kind, page and page size and reads
 * its fields back at fixed offsets. The other tests feed frames one by one to a THistoryAnswer,
 * whose Take answers More, Done or Failed; after Done, HandOver puts the rows into the query as
 * person or group rows, depending on the chat kind.
 */
#include "message/history/historyquery.h"

#include "message/chatjson.h"
#include "message/tcpframe.h"
#include "tests/message/pushbuilder.h"
#include "tests/message/pushstorefixture.h"

#include <gtest/gtest.h>

using pushtest::Content;
using pushtest::GroupPush;
using pushtest::PersonPush;

namespace {

constexpr std::int64_t kDate = 1'700'000'000'000LL;

// The first three fields go into the query, the last three are what its frame must carry. With
// page 3 of size 10, the first row is (3 - 1) * 10 = 20 and the count 10.
struct QueryCase {
    int kind;
    int page;
    int pageSize;
    std::int32_t command;
    std::int32_t firstRow;
    std::int32_t count;
};

class HistoryQueryFrame : public ::testing::TestWithParam<QueryCase> {};

// Body after the header: chat id (40), from (8), to (8), first row (4), count (4).
TEST_P(HistoryQueryFrame, CommandAndRowWindow)
{
    const QueryCase c = GetParam();
    tagHistoryQueryParam q;
    q.chatKind = c.kind;
    q.chatId = QStringLiteral("peer-1");
    q.page = c.page;
    q.pageSize = c.pageSize;
    q.fromTime = 11;
    q.toTime = -22;
    const QByteArray f = BuildHistoryQuery(q);
    const FrameReader r(f);
    // The header is 9 bytes (length 4, kind 1, command 4) and the body 40 + 8 + 8 + 4 + 4 = 64.
    // The length field counts itself and the header, hence 73.
    ASSERT_EQ(f.size(), 9 + 64);
    EXPECT_EQ(*r.Int32(0), 73);
    EXPECT_EQ(*r.Int32(5), c.command);
    EXPECT_EQ(r.FixedText(9, 40)->toByteArray(), QByteArray("peer-1"));
    EXPECT_EQ(*r.Int64(49), 11);
    EXPECT_EQ(*r.Int64(57), -22);
    EXPECT_EQ(*r.Int32(65), c.firstRow);
    EXPECT_EQ(*r.Int32(69), c.count);
}

// Kinds 0 and 1 share a command, while 2 and 4 have their own. Page 0 gives the same window as
// page 1 instead of a negative row, and an oversized page is cut to kHistoryMaxPageSize.
INSTANTIATE_TEST_SUITE_P(Pages, HistoryQueryFrame,
                         ::testing::Values(QueryCase{0, 1, 10, 32001, 0, 10}, QueryCase{0, 3, 10, 32001, 20, 10},
                                           QueryCase{0, 0, 10, 32001, 0, 10}, QueryCase{1, 2, 20, 32001, 20, 20},
                                           QueryCase{2, 2, 20, 32002, 20, 20}, QueryCase{4, 1, 20, 32003, 0, 20},
                                           QueryCase{0, 1, 100000, 32001, 0, kHistoryMaxPageSize}),
                         [](const auto& info) {
                             // Test names must be unique within the suite, so a new case has to
                             // differ from the others in kind, page or size.
                             const QueryCase& c = info.param;
                             return "Kind" + std::to_string(c.kind) + "Page" + std::to_string(c.page) + "Size"
                                 + std::to_string(c.pageSize);
                         });

tagHistoryQueryParam Request(int kind, int pageSize = 20)
{
    tagHistoryQueryParam q;
    q.chatKind = kind;
    q.chatId = QStringLiteral("peer");
    q.pageSize = pageSize;
    return q;
}

QByteArray End()
{
    QByteArray f;
    PutInt32(f, 9);
    PutInt8(f, kFrameKind);
    PutInt32(f, kCmdHistoryEnd);
    return f;
}

TEST(HistoryQueryAnswer, OnlyTheEndMarkerGivesAnEmptyList)
{
    auto q = Request(0);
    THistoryAnswer a(q);
    ASSERT_EQ(a.Take(End()), THistoryAnswer::Step::Done);
    a.HandOver(q);
    // A finished answer without rows sets an empty list, which callers can tell from a list that
    // was not set at all.
    ASSERT_TRUE(q.personRows);
    EXPECT_TRUE(q.personRows->isEmpty());
    EXPECT_FALSE(q.groupRows);
}

TEST(HistoryQueryAnswer, PersonRowsInArrivalOrderOtherFramesSkipped)
{
    auto q = Request(0);
    THistoryAnswer a(q);
    tagTcpJsonMsgattachfiles file;
    file.filename = QStringLiteral("v.amr");
    file.resid = QStringLiteral("r9");
    // Without its last byte this push is incomplete, so its row must not reach the list.
    QByteArray cut = PersonPush(21001, "bad", "p", kDate, Content("lost"));
    cut.chop(1);
    // Six frames give three rows: the group push, the cut push and the 8 bytes, too short for a
    // header, are passed over, yet Take still answers More for them.
    const QByteArray frames[] = {
        PersonPush(21001, "c1", "peer", kDate, Content("first", {file})),
        GroupPush(21002, "g1", "grp", "peer", kDate, Content("group frame")),
        cut,
        QByteArray(8, '\0'),
        PersonPush(21007, "c2", "peer", kDate + 1, Content("second"), {}, "co"),
        PersonPush(21101, "c3", "peer", kDate + 2, Content("third")),
    };
    for (const QByteArray& f : frames)
        ASSERT_EQ(a.Take(f), THistoryAnswer::Step::More);
    ASSERT_EQ(a.Take(End()), THistoryAnswer::Step::Done);
    a.HandOver(q);
    ASSERT_TRUE(q.personRows);
    ASSERT_EQ(q.personRows->size(), 3);
    const tagEnumChatParam& r0 = q.personRows->at(0);
    EXPECT_EQ(r0.id, 0);
    EXPECT_EQ(r0.chatid, QStringLiteral("c1"));
    EXPECT_EQ(r0.remark, QStringLiteral("first"));
    EXPECT_EQ(r0.chatdate, kDate);
    EXPECT_EQ(r0.chattype, 3);
    EXPECT_EQ(r0.chatobj, 1);
    ASSERT_EQ(r0.attachcount, 1);
    EXPECT_EQ(r0.attachfiles[0].resid, QStringLiteral("r9"));
    EXPECT_EQ(q.personRows->at(1).remark, QStringLiteral("second"));
    EXPECT_EQ(q.personRows->at(2).chatid, QStringLiteral("c3"));
}

TEST(HistoryQueryAnswer, GroupKindsParseEveryFrame)
{
    for (int kind : {2, 4}) {
        auto q = Request(kind);
        THistoryAnswer a(q);
        // Whatever the command, a group answer's frames are group rows.
        EXPECT_EQ(a.Take(GroupPush(kind == 2 ? 21002 : 21003, "m1", "grp", "sender", kDate, Content("hi"),
                                   pushtest::CardJson("card-s", "Sam"))),
                  THistoryAnswer::Step::More);
        EXPECT_EQ(a.Take(GroupPush(21003, "m2", "grp", "sender", kDate + 1, Content("there"))),
                  THistoryAnswer::Step::More);
        ASSERT_EQ(a.Take(End()), THistoryAnswer::Step::Done);
        a.HandOver(q);
        ASSERT_TRUE(q.groupRows) << kind;
        ASSERT_EQ(q.groupRows->size(), 2) << kind;
        const tagEnumGroupChatParam& g = q.groupRows->at(0);
        EXPECT_EQ(g.chatid, QStringLiteral("m1"));
        EXPECT_EQ(g.senderuserid, QStringLiteral("sender"));
        // The card supplies senderid and s101, while senderuserid comes from the push's own sender
        // field.
        EXPECT_EQ(g.senderid, QStringLiteral("card-s"));
        EXPECT_EQ(g.s101, QStringLiteral("Sam"));
        EXPECT_EQ(g.remark, QStringLiteral("hi"));
        EXPECT_FALSE(q.personRows);
    }
}

// A server that sends more than the page it was asked for, or frames without end, is cut
// off instead of being read forever.
TEST(HistoryQueryAnswer, AnswerLongerThanThePageFails)
{
    auto q = Request(0, 3);
    THistoryAnswer rows(q);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(rows.Take(PersonPush(21001, "c", "peer", kDate, Content("x"))), THistoryAnswer::Step::More);
    EXPECT_EQ(rows.Take(PersonPush(21001, "c", "peer", kDate, Content("x"))), THistoryAnswer::Step::Failed);

    // Skipped frames add no rows, so the row limit can't end this answer; a limit on frames has
    // to. The loop's own bound turns a missing limit into a failed check instead of a hang.
    THistoryAnswer noise(q);
    THistoryAnswer::Step last = THistoryAnswer::Step::More;
    for (int i = 0; i < 100000 && last == THistoryAnswer::Step::More; ++i)
        last = noise.Take(GroupPush(21002, "g", "grp", "peer", kDate, Content("not a person row")));
    EXPECT_EQ(last, THistoryAnswer::Step::Failed);
}

}  // namespace
