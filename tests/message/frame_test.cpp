// Frames, connection actions and send-chat actions against byte vectors computed outside
// our code (Python struct and zlib.crc32, frozen here as hex).
#include "tests/common/casename.h"

#include <gtest/gtest.h>

#include <climits>

#include "core/data/languageid.h"
#include "message/connactions.h"
#include "message/sendchatactions.h"
#include "message/tcpframe.h"

namespace {

// Qt's own decoder reads the expected vectors, so HexDecode is not checked against itself. It
// skips characters that are not hex digits, so a typo in a vector gives fewer bytes instead of an
// error.
QByteArray Hex(const char* hex)
{
    return QByteArray::fromHex(hex);
}

// 48 bytes with the closing newline, which is the 30000000 length standing before the content in
// the send-chat vectors below. Changing this text means computing those vectors anew.
const char* const kEmptyContent = R"({"attachfiles":[],"content":"","contenttype":0})"
                                  "\n";

TEST(FrameCodec, HexEncodeAndDecode)
{
    // The literal starts with a zero byte, so the length 3 must be given; without it the array
    // would end up empty.
    EXPECT_EQ(HexEncode(QByteArray("\x00\xAB\x0F", 3)), "00AB0F");
    EXPECT_EQ(HexDecode("00ab0f"), QByteArray("\x00\xAB\x0F", 3));
    EXPECT_EQ(HexDecode("00AB0F"), QByteArray("\x00\xAB\x0F", 3));
    // Input that no encoder made still yields length / 2 bytes and reads nothing beyond.
    EXPECT_EQ(HexDecode("zz1").size(), 1);
    EXPECT_EQ(HexDecode(""), QByteArray());
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    EXPECT_EQ(HexDecode(HexEncode(all)), all);
    EXPECT_EQ(HexEncode(all), all.toHex().toUpper());
}

TEST(FrameCodec, BaseActionIsTheEmptyHeartbeatFrame)
{
    TTcpBaseAction base;
    // Nine bytes with the low byte first: length 9, the kind byte 28 at offset 4, then the command
    // 34750000, which is 0x7534 = 30004.
    EXPECT_EQ(base.FrameToBytes(), Hex("090000002834750000"));
    EXPECT_TRUE(base.GetBody().isEmpty());
}

TEST(FrameCodec, OnlyTheKindsLowByteGoesOnTheWire)
{
    TTcpBaseAction base;
    base.kind = 0x1234;
    EXPECT_EQ(base.FrameToBytes().at(4), '\x34');
}

TEST(FrameCodec, LengthJudgement)
{
    // The limit itself still counts as a frame to read on; one byte more is oversized. At the low
    // end 5 is the first length with more to read, and a negative length falls in with the
    // header-only ones.
    EXPECT_EQ(JudgeFrameLength(2000000000), FrameLength::Oversized);
    EXPECT_EQ(JudgeFrameLength(kMaxFrameSize + 1), FrameLength::Oversized);
    EXPECT_EQ(JudgeFrameLength(kMaxFrameSize), FrameLength::More);
    EXPECT_EQ(JudgeFrameLength(5), FrameLength::More);
    EXPECT_EQ(JudgeFrameLength(4), FrameLength::HeaderOnly);
    EXPECT_EQ(JudgeFrameLength(-1), FrameLength::HeaderOnly);
}

TEST(FrameCodec, CommandNeedsAWholeHeader)
{
    // Eight bytes hold three of the command's four, so there is no command to return, not a partly
    // read one.
    EXPECT_FALSE(FrameCommand(Hex("0800000028347500")).has_value());
    EXPECT_EQ(FrameCommand(Hex("090000002834750000")), 30004);
}

TEST(FrameCodec, LogTextHidesLoginFrames)
{
    EXPECT_EQ(PacketLogText(Hex("00AB0F"), false), "00 AB 0F ");
    EXPECT_EQ(PacketLogText(Hex("00AB0F"), true), "***");
    TTcpSecondLoginAction second;
    second.SetParams("secret-session", 0);
    EXPECT_TRUE(IsLoginFrame(second.FrameToBytes()));
    EXPECT_TRUE(IsLoginFrame(TTcpLoginAction().FrameToBytes()));
    EXPECT_FALSE(IsLoginFrame(TTcpHeartBeatAction().FrameToBytes()));
    // Two bytes end before the command field, so the answer is false and nothing beyond them may
    // be read.
    EXPECT_FALSE(IsLoginFrame(QByteArray("\x09\x00", 2)));
}

TEST(FrameReaderBounds, ReadsNothingOutsideTheFrame)
{
    const QByteArray data = Hex("0102030405");
    FrameReader r(data);
    // The argument is a byte offset: bytes 1 to 4 are 02 03 04 05, low byte first. Offset 2 would
    // need a sixth byte, so the next read gives no value.
    EXPECT_EQ(r.Int32(1), 0x05040302);
    EXPECT_FALSE(r.Int32(2).has_value());
    EXPECT_FALSE(r.Int64(0).has_value());
    EXPECT_FALSE(r.UInt8(5).has_value());
    EXPECT_FALSE(r.UInt8(-1).has_value());
    EXPECT_FALSE(r.Bytes(3, -1).has_value());
    // Offset plus length does not fit in 32 bits here: a bounds check that simply added the two as
    // ints could wrap to a negative end and let the read through.
    EXPECT_FALSE(r.Bytes(1, 0x7FFFFFFF).has_value());
    EXPECT_EQ(r.FixedText(0, 5)->size(), 5);
    EXPECT_FALSE(r.FixedText(1, 5).has_value());
}

struct ActionCase {
    const char* name;
    std::function<QByteArray()> build;
    const char* hex;
};

// gtest takes only letters, digits and underscores in a parameter name, while the names in the
// tables hold spaces, commas and signs.
std::string ActionCaseName(const ::testing::TestParamInfo<ActionCase>& info)
{
    return testsupport::CaseName(info.param.name);
}

class ConnActionBytes : public ::testing::TestWithParam<ActionCase> {};

TEST_P(ConnActionBytes, MatchesTheOutsideVector)
{
    const QByteArray frame = GetParam().build();
    // Compared as hex text so that a failure prints both frames readably. The vectors must
    // therefore be written in upper case.
    EXPECT_EQ(frame.toHex().toUpper().toStdString(), GetParam().hex) << GetParam().name;
    // The length field always counts the whole frame.
    EXPECT_EQ(quint8(frame[0]) | quint8(frame[1]) << 8, frame.size());
}

const ActionCase kConnCases[] = {
    {"handshake 123456",
     [] {
         TTcpHandShakeAction a;
         // The number goes last, low byte first: 61D37209. Nine header bytes, six of text and
         // these four make 19, the 13 that opens the vector.
         a.SetParams("123456", 0x0972D361u);
         return a.FrameToBytes();
     },
     "13000000283075000031323334353661D37209"},
    {"heartbeat 0", [] { return TTcpHeartBeatAction().FrameToBytes(); }, "0D000000283475000000000000"},
    {"heartbeat -7",
     [] {
         TTcpHeartBeatAction a;
         a.SetParams(-7);
         return a.FrameToBytes();
     },
     "0D0000002834750000F9FFFFFF"},
    {"first login, 45-char user id, max instance",
     [] {
         TTcpLoginAction a;
         // Longer than its field on purpose: 40 bytes are kept and a zero byte follows them.
         a.userId = QByteArray(45, 'u');
         a.buildNumber = 100;
         a.langCode = LanguageToTcpCode(1033);
         a.versionText = "4.5.0.8.11";
         a.authCode = "ABCDEF0123456789ABCDEF0123456789";
         a.timeStamp = 1400000000000;
         // The instance number travels as decimal text, 34323934393637323935 for "4294967295". The
         // largest unsigned value shows that it is not formatted as a signed number, which would
         // give "-1".
         a.instanceNumber = 4294967295u;
         return a.FrameToBytes();
     },
     "B40000002831750000757575757575757575757575757575757575757575757575757575757575757575757575757575"
     "75000B0100640001342E352E302E382E3131000000000000000000004142434445463031323334353637383941424344"
     "45463031323334353637383900B080F64501000034323934393637323935000000000000000000000000000000000000"
     "000000000000000000000000000000000000000000000000000000000000000000000000"},
    {"first login, instance 0",
     [] {
         TTcpLoginAction a;
         a.userId = "x";
         a.buildNumber = 100;
         // The language ends up in the byte just before the version text: 00 here, 01 for 1033 in
         // the case above.
         a.langCode = LanguageToTcpCode(2052);
         a.versionText = "4.5.0.8.11";
         a.authCode = "code";
         a.timeStamp = -1;
         return a.FrameToBytes();
     },
     "B40000002831750000780000000000000000000000000000000000000000000000000000000000000000000000000000"
     "00000B0100640000342E352E302E382E313100000000000000000000636F646500000000000000000000000000000000"
     "000000000000000000000000FFFFFFFFFFFFFFFF30000000000000000000000000000000000000000000000000000000"
     "000000000000000000000000000000000000000000000000000000000000000000000000"},
    {"second login on the own connection",
     [] {
         TTcpSecondLoginAction a;
         // The 36 characters of the session id fill their field with no zero byte after them; the
         // number follows at once. 9 + 36 + 4 = 49, or 0x31.
         a.SetParams("0123456789abcdef0123456789abcdef0123", 1);
         return a.FrameToBytes();
     },
     "31000000283275000030313233343536373839616263646566303132333435363738396162636465663031323301000000"},
    {"history query, person, page 3 of 20",
     [] {
         TTcpSelectChatAction a;
         a.command = kCmdSelectPerChat;
         // Field widths count bytes, not characters: these three characters take nine bytes in
         // UTF-8, and zeros pad them to 40.
         a.chatId = QStringLiteral(u"群组一").toUtf8();
         a.fromTime = 1400000000000;
         a.toTime = 1400000000000 + 86400000;
         a.SetPage(3, 20);
         return a.FrameToBytes();
     },
     "4900000028017D0000E7BEA4E7BB84E4B880000000000000000000000000000000000000000000000000000000000000"
     "0000B080F645010000000CA7FB450100002800000014000000"},
};

INSTANTIATE_TEST_SUITE_P(ConnAction, ConnActionBytes, ::testing::ValuesIn(kConnCases), ActionCaseName);

TEST(ConnActionFields, LoginFieldOffsets)
{
    TTcpLoginAction a;
    a.userId = QByteArray(45, 'u');
    a.buildNumber = 100;
    a.versionText = "4.5.0.8.11";
    const QByteArray body = a.GetBody();
    ASSERT_EQ(body.size(), 171);
    EXPECT_EQ(body.left(40), QByteArray(40, 'u'));
    EXPECT_EQ(body[40], '\0');
    EXPECT_EQ(body[41], '\x0B');
    EXPECT_EQ(body.mid(44, 2), Hex("6400"));
    EXPECT_EQ(body.mid(47, 20), QByteArray("4.5.0.8.11") + QByteArray(10, '\0'));
}

TEST(ConnActionFields, HistoryPages)
{
    const struct {
        // The first row is (page - 1) * size, so page 3 of 20 starts at row 40. Pages below 1
        // start at row 0, and a product too large for an int stops at INT_MAX instead of
        // overflowing.
        int page, size, first;
    } cases[] = {{3, 20, 40}, {1, 10, 0}, {0, 10, 0}, {-4, 10, 0}, {2, 15, 15}, {INT_MAX, 1000, INT_MAX}};
    for (auto c : cases) {
        TTcpSelectChatAction a;
        a.SetPage(c.page, c.size);
        EXPECT_EQ(a.firstRow, c.first) << c.page;
        EXPECT_EQ(a.rowCount, c.size);
    }
    // A new query asks for group history, so a query for a person has to set the command itself,
    // as the history case above does.
    EXPECT_EQ(TTcpSelectChatAction().command, kCmdSelectGroupChat);
}

// An answer frame: header, int32 result, then `tail`.
QByteArray Answer(qint32 result, const QByteArray& tail)
{
    // fromRawData points at `result` without copying it. The bytes are copied when header and body
    // are joined in `f`, so no pointer to the parameter leaves this function.
    QByteArray body = QByteArray::fromRawData(reinterpret_cast<const char*>(&result), 4) + tail;
    QByteArray f = Hex("000000002830750000") + body;
    // Only the lowest length byte is filled in, so an answer built here must stay under 256 bytes;
    // the longest below has 57.
    f[0] = char(f.size());
    return f;
}

TEST(ConnActionAnswers, HandShakeAndLoginJudgement)
{
    const QByteArray sid = "0123456789abcdef0123456789abcdef0123";
    EXPECT_TRUE(HandShakeAccepted(Answer(0, {})));
    EXPECT_FALSE(HandShakeAccepted(Answer(0, {}).left(12)));
    EXPECT_FALSE(HandShakeAccepted(Answer(-1, {})));
    EXPECT_FALSE(HandShakeAccepted({}));

    QByteArray got = "unchanged";
    // 9 header bytes, 4 of result and 36 of session id make 49, the least an accepted login needs.
    // One byte less is Short, and the caller's buffer keeps its old content.
    EXPECT_EQ(JudgeLoginAnswer(Answer(0, sid.left(35)), &got), LoginAnswer::Short);  // 48 bytes
    EXPECT_EQ(got, "unchanged");
    EXPECT_EQ(JudgeLoginAnswer(Answer(0, sid), &got), LoginAnswer::Accepted);  // 49 bytes
    EXPECT_EQ(got, sid);
    EXPECT_EQ(JudgeLoginAnswer(Answer(-903, sid), &got), LoginAnswer::Refused);
    // With the result itself cut off the answer is Refused, not Short: Short is for a result of 0
    // whose session id is incomplete.
    EXPECT_EQ(JudgeLoginAnswer(Answer(0, {}).left(12), &got), LoginAnswer::Refused);

    // The id ends at its first zero byte, and whatever follows the 36-byte field is ignored.
    QByteArray shortId = QByteArray("abc") + QByteArray(33, '\0');
    EXPECT_EQ(JudgeLoginAnswer(Answer(0, shortId + "trailing"), &got), LoginAnswer::Accepted);
    EXPECT_EQ(got, "abc");
}

class SendChatBytes : public ::testing::TestWithParam<ActionCase> {};

TEST_P(SendChatBytes, MatchesTheOutsideVector)
{
    EXPECT_EQ(GetParam().build().toHex().toUpper().toStdString(), GetParam().hex) << GetParam().name;
}

TcpSendChatFields Fields(qint64 key, const QByteArray& recvers)
{
    TcpSendChatFields f;
    f.msgKey = key;
    f.recversJson = recvers;
    f.contentJson = kEmptyContent;
    return f;
}

// Shared by two cases: building by send kind 0 and filling the action by hand must give the same
// 86 bytes.
const char* const kPerson =
    "56000000281979000000B080F64501000000000000090000005B2231303031225D0A300000007B2261747461636866696C"
    "6573223A5B5D2C22636F6E74656E74223A22222C22636F6E74656E7474797065223A307D0A";

// The send kind picks the command at bytes 5 to 8: 0 gives 31001, 1 gives 31002, 2 gives 31003, 4
// gives 31005 and 5 gives 31101. Kind 5 otherwise has the same layout as kind 0.
const ActionCase kSendCases[] = {
    {"person kind 0", [] { return BuildSendChatFrame(0, Fields(1400000000000, "[\"1001\"]\n")); }, kPerson},
    {"person action",
     [] {
         TTcpSendPerChatAction a;
         a.msgKey = 1400000000000;
         a.SetParams("[\"1001\"]\n", kEmptyContent);
         return a.FrameToBytes();
     },
     kPerson},
    {"person kind 5 is 31101", [] { return BuildSendChatFrame(5, Fields(1400000000000, "[\"1001\"]\n")); },
     "56000000287D79000000B080F64501000000000000090000005B2231303031225D0A300000007B2261747461636866696C"
     "6573223A5B5D2C22636F6E74656E74223A22222C22636F6E74656E7474797065223A307D0A"},
    {"group kind 1, flag low byte, empty company",
     [] {
         auto f = Fields(5, "[]\n");
         f.groupId = "group-7";
         // Just the low byte, 01, reaches the wire. After the content come 40 bytes of group id,
         // this byte and 40 bytes of company id, all zeros here.
         f.groupFlag = 0x101;
         return BuildSendChatFrame(1, f);
     },
     "A1000000281A790000050000000000000000000000030000005B5D0A300000007B2261747461636866696C6573223A5B"
     "5D2C22636F6E74656E74223A22222C22636F6E74656E7474797065223A307D0A67726F75702D37000000000000000000"
     "000000000000000000000000000000000000000000000000010000000000000000000000000000000000000000000000"
     "0000000000000000000000000000000000"},
    {"fixed group kind 2",
     [] {
         auto f = Fields(-2, "[]\n");
         f.groupId = "fix-9";
         f.groupFlag = -1;
         // Set to show that a fixed group's frame has no company field: it ends with the flag byte
         // FF, at 121 bytes.
         f.companyId = "ignored";
         return BuildSendChatFrame(2, f);
     },
     "79000000281B790000FEFFFFFFFFFFFFFF00000000030000005B5D0A300000007B2261747461636866696C6573223A5B"
     "5D2C22636F6E74656E74223A22222C22636F6E74656E7474797065223A307D0A6669782D390000000000000000000000"
     "000000000000000000000000000000000000000000000000FF"},
    {"company kind 4 is 31005, 50-byte id cut to 40",
     [] {
         auto f = Fields(9, "[\"1001\"]\n");
         f.companyId = QByteArray(50, 'C');
         return BuildSendChatFrame(4, f);
     },
     "7E000000281D790000090000000000000000000000090000005B2231303031225D0A300000007B226174746163686669"
     "6C6573223A5B5D2C22636F6E74656E74223A22222C22636F6E74656E7474797065223A307D0A43434343434343434343"
     "434343434343434343434343434343434343434343434343434343434343"},
};

INSTANTIATE_TEST_SUITE_P(SendChat, SendChatBytes, ::testing::ValuesIn(kSendCases), ActionCaseName);

TEST(SendChatLayout, PersonSizesAndOffsets)
{
    TTcpSendPerChatAction a;
    a.msgKey = 1400000000000;
    a.SetParams("[\"1001\"]\n", kEmptyContent);
    const QByteArray body = a.GetBody();
    // 8 bytes of key, 4 more, a length and 9 bytes of receivers, a length and 48 bytes of content:
    // 8 + 4 + 4 + 9 + 4 + 48 = 77. The two lengths therefore sit at offsets 12 and 25.
    ASSERT_EQ(body.size(), 77);
    EXPECT_EQ(a.FrameToBytes().size(), 86);
    EXPECT_EQ(body.left(8), Hex("00B080F645010000"));
    EXPECT_EQ(body.mid(12, 4), Hex("09000000"));
    EXPECT_EQ(body.mid(25, 4), Hex("30000000"));
}

TEST(SendChatLayout, OverwrittenCommandChangesOnlyItsBytes)
{
    TTcpSendCompanyChatAction a;
    a.SetParams("[]\n", kEmptyContent, "c1");
    const QByteArray before = a.FrameToBytes();
    a.command = kCmdSendCompanyChat11;
    const QByteArray after = a.FrameToBytes();
    // The loop indexes both frames by the size of the first, so the test must stop here if they
    // differ.
    ASSERT_EQ(before.size(), after.size());
    for (int i = 0; i < before.size(); ++i) {
        // Bytes 5 to 8 are the command, the one part allowed to change.
        if (i < 5 || i > 8) {
            EXPECT_EQ(before[i], after[i]) << i;
        }
    }
    EXPECT_EQ(after.mid(5, 4), Hex("1D790000"));
}

TEST(SendChatLayout, UnknownSendKindBuildsNothing)
{
    // An unknown kind gives an empty array, not a frame with some default command, so a caller can
    // tell by isEmpty that there is nothing to send.
    EXPECT_TRUE(BuildSendChatFrame(6, Fields(1, "[]\n")).isEmpty());
    EXPECT_TRUE(BuildSendChatFrame(-1, Fields(1, "[]\n")).isEmpty());
}

}  // namespace
