/*
 * Checks how the receive parsers turn push frames into records, and at which lengths they refuse a
 * frame. Small head builders write the part a family of commands has in common, and each test
 * appends the optional tail or cuts bytes off before parsing. The expected sizes count from a
 * 53-byte header, with t as the byte length of the content or JSON and u as that of the card. A
 * card that cannot be read costs just the card fields, whereas a length that does not fit the
 * frame costs the whole record.
 */
#include <gtest/gtest.h>

#include "message/recvparse.h"
#include "pushbuilder.h"

namespace {

// The line feed after the object is part of the counted bytes, and the parser has to hand it on
// unchanged.
const QByteArray kContent = R"({"attachfiles":[],"content":"hi","contenttype":0})"
                            "\n";
// The name is UTF-8, so kCard.size() counts bytes and not characters, which is what the length
// field needs.
const QByteArray kCard = R"({"cardid":"card-9","s101":"张三"})";

// Person push from 53: type, sender, date, obj, counted content.
PushBuilder PersonHead(std::int32_t cmd = 21001, const QByteArray& content = kContent)
{
    PushBuilder b(cmd);
    // A type of 200 shows that the byte is read unsigned, since a signed one would give -56. The
    // date does not fit in 32 bits, so a truncated read would show as well.
    b.u8(200).fixed("sender-1", 40).le64(1400000000123).u8(1).counted(content);
    return b;
}

PushBuilder GroupHead(std::int32_t cmd, const QByteArray& content = kContent)
{
    PushBuilder b(cmd);
    // The negative date checks that the eight bytes are read as a signed number.
    b.fixed("sender-2", 40).le64(-5).u8(3).counted(content);
    return b;
}

TEST(ReceivePerson, FieldsAndCard)
{
    const QByteArray f = PersonHead().le32(kCard.size()).append(kCard).frame();
    auto rec = TTcpRecvParsePerson().Parse(f);
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->chatType, 200);
    EXPECT_EQ(rec->senderId, "sender-1");
    EXPECT_EQ(rec->chatDate, 1400000000123);
    EXPECT_EQ(rec->chatObj, 1);
    EXPECT_EQ(rec->content, QString::fromUtf8(kContent));
    EXPECT_EQ(rec->cardId, "card-9");
    EXPECT_EQ(rec->senderName, QStringLiteral(u"张三"));
}

TEST(ReceivePerson, LengthEdges)
{
    const int t = kContent.size();
    const QByteArray full = PersonHead().le32(kCard.size()).append(kCard).frame();
    const QByteArray exact = PersonHead().frame();
    // 53 header + 1 type + 40 sender + 8 date + 1 object + 4 length = 107, then the t content
    // bytes. An explicit u adds four more, hence 111 below.
    ASSERT_EQ(exact.size(), 107 + t);
    const QByteArray zeroU = PersonHead().le32(0).frame();
    ASSERT_EQ(zeroU.size(), 111 + t);

    struct Case {
        const char* name;
        QByteArray frame;
        bool ok;
    };
    // After the content, fewer than four bytes are ignored as no u at all, but a complete u must
    // be non-negative and fit in what is left. The negative t has 20 bytes behind it, so the frame
    // does not fail merely for being short. The huge t would overflow a bounds check done in 32
    // bits, as 107 + 0x7FFFFFFF exceeds the largest int.
    const Case cases[] = {
        {"ends after the content: u counts as 0", exact, true},
        {"u of 0: no card", zeroU, true},
        {"u present only in part: skipped", PersonHead().append(QByteArray("\x05\x00", 2)).frame(), true},
        {"one content byte missing", exact.left(exact.size() - 1), false},
        {"card one byte short", full.left(full.size() - 1), false},
        {"negative u", PersonHead().le32(-1).frame(), false},
        {"t larger than the rest",
         PushBuilder(21001).u8(0).fixed("s", 40).le64(0).u8(0).le32(1000).append("xx").frame(), false},
        {"negative t",
         PushBuilder(21001).u8(0).fixed("s", 40).le64(0).u8(0).le32(-2).append(QByteArray(20, 'x')).frame(), false},
        {"huge t", PushBuilder(21001).u8(0).fixed("s", 40).le64(0).u8(0).le32(0x7FFFFFFF).frame(), false},
        {"header only", PushBuilder(21001).frame(), false},
        {"empty", QByteArray(), false},
    };
    for (const auto& c : cases) {
        auto rec = TTcpRecvParsePerson().Parse(c.frame);
        EXPECT_EQ(bool(rec), c.ok) << c.name;
        // The accepted frames here carry no card, so both card fields must be empty and not hold
        // stray bytes.
        if (rec) {
            EXPECT_TRUE(rec->cardId.isEmpty()) << c.name;
            EXPECT_TRUE(rec->senderName.isEmpty()) << c.name;
        }
    }
}

TEST(ReceivePerson, BadCardJsonKeepsTheMessage)
{
    // The length is right and just the JSON is cut off, so the message survives without its card
    // fields.
    const QByteArray bad = "{\"cardid\":";
    auto rec = TTcpRecvParsePerson().Parse(PersonHead().le32(bad.size()).append(bad).frame());
    ASSERT_TRUE(rec);
    EXPECT_TRUE(rec->cardId.isEmpty());
    // Each card member is judged by itself: the number in cardid reads as empty while s101 is
    // still taken.
    const QByteArray numeric = R"({"cardid":123,"s101":"n"})";
    rec = TTcpRecvParsePerson().Parse(PersonHead().le32(numeric.size()).append(numeric).frame());
    ASSERT_TRUE(rec);
    EXPECT_TRUE(rec->cardId.isEmpty());
    EXPECT_EQ(rec->senderName, "n");
}

TEST(ReceivePerson, FixedTextsStopAtNulAndAtTheirWidth)
{
    PushBuilder b(21001);
    // Forty letters fill the sender field without a NUL, and all of them belong to the id. A
    // content length of 0 is valid and gives empty text.
    b.u8(0).append(QByteArray(40, 'A')).le64(0).u8(0).counted("");
    auto rec = TTcpRecvParsePerson().Parse(b.frame());
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->senderId, QString(40, 'A'));
    EXPECT_TRUE(rec->content.isEmpty());
}

TEST(ReceiveCompany, CompanyIdIsRequiredCardIsNot)
{
    const int t = kContent.size();
    const QByteArray withCard = PersonHead(21007).fixed("company-3", 40).le32(kCard.size()).append(kCard).frame();
    auto rec = TTcpRecvParseCompany().Parse(withCard);
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->companyId, "company-3");
    EXPECT_EQ(rec->cardId, "card-9");
    EXPECT_EQ(rec->senderId, "sender-1");

    const QByteArray bare = PersonHead(21008).fixed("company-3", 40).frame();
    // The 107 + t bytes of a person push plus the 40-byte company id. One byte less leaves the id
    // incomplete and the record is refused, whereas the card may be missing altogether.
    ASSERT_EQ(bare.size(), 147 + t);
    rec = TTcpRecvParseCompany().Parse(bare);
    ASSERT_TRUE(rec);
    EXPECT_TRUE(rec->cardId.isEmpty());
    EXPECT_FALSE(TTcpRecvParseCompany().Parse(bare.left(146 + t)));
    EXPECT_FALSE(TTcpRecvParseCompany().Parse(withCard.left(withCard.size() - 1)));
}

TEST(ReceiveGroup, OptionalIdsAreTriedInOrder)
{
    const int t = kContent.size();
    // Fixed group: group id and card.
    auto fix =
        TTcpRecvParseFixGroup().Parse(GroupHead(21003).fixed("fix-1", 40).le32(kCard.size()).append(kCard).frame());
    ASSERT_TRUE(fix);
    EXPECT_EQ(fix->groupId, "fix-1");
    EXPECT_EQ(fix->senderId, "sender-2");
    EXPECT_EQ(fix->chatDate, -5);
    EXPECT_EQ(fix->chatObj, 3);
    EXPECT_EQ(fix->cardId, "card-9");

    // Ends 20 bytes after the content: no group id; the 4 bytes at 106 + t are u.
    const QByteArray card16 = R"({"cardid":"c16"})";
    ASSERT_EQ(card16.size(), 16);
    // The card block is 4 + 16 = 20 bytes, too few for a 40-byte id, so the parser must read it as
    // u and card instead of as a group id.
    const QByteArray twenty = GroupHead(21003).le32(16).append(card16).frame();
    ASSERT_EQ(twenty.size(), 106 + t + 20);
    fix = TTcpRecvParseFixGroup().Parse(twenty);
    ASSERT_TRUE(fix);
    EXPECT_TRUE(fix->groupId.isEmpty());
    EXPECT_EQ(fix->cardId, "c16");
    // The same 20 bytes with a u that runs past the end.
    EXPECT_FALSE(TTcpRecvParseFixGroup().Parse(GroupHead(21003).le32(17).append(card16).frame()));
    // Required part only.
    EXPECT_TRUE(TTcpRecvParseFixGroup().Parse(GroupHead(21003).frame()));
    EXPECT_FALSE(TTcpRecvParseFixGroup().Parse(GroupHead(21003).frame().chopped(1)));

    // Group: both ids and a card.
    auto grp = TTcpRecvParseGroup().Parse(
        GroupHead(21002).fixed("group-1", 40).fixed("extra-1", 40).le32(kCard.size()).append(kCard).frame());
    ASSERT_TRUE(grp);
    EXPECT_EQ(grp->groupId, "group-1");
    EXPECT_EQ(grp->extraId, "extra-1");
    EXPECT_EQ(grp->senderName, QStringLiteral(u"张三"));
    // Group id only, then a u of 0.
    grp = TTcpRecvParseGroup().Parse(GroupHead(21002).fixed("group-1", 40).le32(0).frame());
    ASSERT_TRUE(grp);
    EXPECT_EQ(grp->groupId, "group-1");
    EXPECT_TRUE(grp->extraId.isEmpty());
}

PushBuilder SystemToUser(const QByteArray& json)
{
    PushBuilder b(21004);
    // The 40 bytes before the date are filled with text, yet no field of the record is checked
    // against them.
    b.fixed("skipped", 40).le64(1500000000000).counted(json);
    return b;
}

PushBuilder SystemToGroup(const QByteArray& json, const QByteArray& group = "group-5")
{
    PushBuilder b(21005);
    b.le64(1600000000000).counted(json).fixed(group, 40);
    return b;
}

TEST(ReceiveSystem, ToUser)
{
    auto rec = TTcpRecvParseSystemtoper().Parse(
        SystemToUser(R"({"id1":"u1","id2":"u2","msgtype":3,"companycount":0})").frame());
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->id1, "u1");
    EXPECT_EQ(rec->id2, "u2");
    EXPECT_EQ(rec->msgType, 3);
    EXPECT_EQ(rec->chatDate, 1500000000000);

    rec = TTcpRecvParseSystemtoper().Parse(SystemToUser(R"({"msgtype":4,"companycount":3})").frame());
    ASSERT_TRUE(rec);
    EXPECT_TRUE(rec->id1.isEmpty());
    EXPECT_EQ(rec->msgType, 4);
    EXPECT_EQ(rec->companyCount, 3);

    // Members of another type count as absent.
    rec = TTcpRecvParseSystemtoper().Parse(SystemToUser(R"({"id1":7,"msgtype":"4","companycount":null})").frame());
    ASSERT_TRUE(rec);
    EXPECT_TRUE(rec->id1.isEmpty());
    EXPECT_EQ(rec->msgType, 0);
    EXPECT_EQ(rec->companyCount, 0);

    const QByteArray good = SystemToUser(R"({"msgtype":1})").frame();
    // 53 header + 40 skipped + 8 date + 4 length = 105, and {"msgtype":1} is 13 bytes long.
    EXPECT_EQ(good.size(), 105 + 13);
    EXPECT_FALSE(TTcpRecvParseSystemtoper().Parse(good.chopped(1)));
    // Here the JSON is the message itself, so text that does not parse, or a root that is an
    // array, refuses the record, unlike a bad card on a person push.
    EXPECT_FALSE(TTcpRecvParseSystemtoper().Parse(SystemToUser("{\"msgtype\":").frame()));
    EXPECT_FALSE(TTcpRecvParseSystemtoper().Parse(SystemToUser("[1,2]").frame()));
    EXPECT_FALSE(TTcpRecvParseSystemtoper().Parse(PushBuilder(21004).fixed("", 40).le64(0).le32(-1).frame()));
}

TEST(ReceiveSystem, ToGroup)
{
    auto rec =
        TTcpRecvParseSystoGroup().Parse(SystemToGroup(R"({"id1":"admin","msgtype":9,"content":"joined"})").frame());
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->groupId, "group-5");
    EXPECT_EQ(rec->id1, "admin");
    EXPECT_EQ(rec->msgType, 9);
    EXPECT_EQ(rec->content, "joined");
    EXPECT_EQ(rec->chatDate, 1600000000000);

    // A push to a group needs a non-empty id1: leaving it out and sending it empty are both
    // refused. A push to a user was accepted above without one.
    EXPECT_FALSE(TTcpRecvParseSystoGroup().Parse(SystemToGroup(R"({"msgtype":9,"content":"x"})").frame()));
    EXPECT_FALSE(TTcpRecvParseSystoGroup().Parse(SystemToGroup(R"({"id1":""})").frame()));
    const QByteArray json = R"({"id1":"a"})";
    const QByteArray full = SystemToGroup(json).frame();
    // 53 header + 8 date + 4 length + 40 group id = 105, plus 11 bytes of JSON, gives 116.
    EXPECT_EQ(full.size(), 105 + json.size());
    EXPECT_TRUE(TTcpRecvParseSystoGroup().Parse(full));
    EXPECT_FALSE(TTcpRecvParseSystoGroup().Parse(full.chopped(1)));  // the group id is required
}

TEST(ReceiveJsonGetString, OnlyStrings)
{
    // A number, text that is not JSON and an array root all give the same empty result, so a
    // caller cannot tell them apart.
    EXPECT_TRUE(TTcpBaseRecvParse::JsonGetString(R"({"cardid":123})", "cardid").isEmpty());
    EXPECT_EQ(TTcpBaseRecvParse::JsonGetString(R"({"cardid":"c"})", "cardid"), "c");
    EXPECT_TRUE(TTcpBaseRecvParse::JsonGetString("nope", "cardid").isEmpty());
    EXPECT_TRUE(TTcpBaseRecvParse::JsonGetString(R"(["cardid"])", "cardid").isEmpty());
}

}  // namespace
