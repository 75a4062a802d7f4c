/*
 * Checks the methods that fetch card contents, by card id or by exchange id, against one table of
 * cases. A case holds the parameters, the exact request body, a canned reply and the checks on the
 * records read from it, then the return code and checks for the same request made to the Standin.
 * The table is run once on the canned replies and once on the Standin, which needs a login first.
 * A change to a request or a record therefore has to satisfy both halves of a case.
 */
#include "service/card/cardcontentmethods.h"
#include "tests/common/testsupport.h"
#include "tests/service/methodtable.h"

#include <gtest/gtest.h>

namespace {

using methodtable::Case;
using methodtable::Check;
using methodtable::Make;

// The type member is not set here and goes out with its default, which is why the bodies below
// contain "type":0.
tagDownCardNewParam Down(const QString& cardid, int flag, int cardclass, const QString& info)
{
    tagDownCardNewParam p;
    p.cardid = cardid;
    p.flag = flag;
    p.cardclass = cardclass;
    p.addtioninfo = info;
    return p;
}

// One card entry shared by two methods. It holds a null among the items, an item with nothing but
// its type, and the exchange members at the end, which getcardinfos must leave unread.
const char* const kInfo =
    R"({"alias":"甲","cardid":"C1","precarid":"P","userid":"U","cardtype":16,"signcount":2,"source":3,)"
    R"("status":4,"inputtime":1700000000001,"lasttime":1700000000002,)"
    R"("items":[{"allpinhz":"a","allpy":"lisi","attri":"b","firstpy":"ls","itemid":"I1","itemvalue":"李 四",)"
    R"("nospacevalue":"李四","parentitemid":"I0","displaytype":1,"itemtype":101,"side":1},null,{"itemtype":102}],)"
    R"("bigdatas":[{"attr":"x","bigdataid":"B1","data":"ZGF0YQ==","type":7}],"images":[],)"
    R"("peerlasttime":1700000000003,"peeruserid":"PU","acceptaid":"AA","exdate":1700000000004,"exid":"E1"})";

// Checks the facts that both methods read from kInfo; the exchange members are left to the
// callers. A failed ASSERT leaves just this function, and the calling check goes on.
void ExpectCardFacts(const tagGetCardInfosParam& c)
{
    EXPECT_EQ(c.alias, "甲");
    EXPECT_EQ(c.cardid, "C1");
    EXPECT_EQ(c.precarid, "P");
    EXPECT_EQ(c.userid, "U");
    EXPECT_EQ(c.cardtype, 16);
    EXPECT_EQ(c.signcount, 2);
    EXPECT_EQ(c.source, 3);
    EXPECT_EQ(c.status, 4);
    EXPECT_EQ(c.inputtime, 1700000000001);
    EXPECT_EQ(c.lasttime, 1700000000002);
    // The entries are an item, a null and an item. Dropping the null moves the last one to index
    // 1, where itemtype 102 is expected below.
    ASSERT_EQ(c.items.size(), 2) << "the null entry is skipped";
    const tagCardItemParam& i = c.items[0];
    EXPECT_EQ(i.allpinhz, "a");
    EXPECT_EQ(i.allpy, "lisi");
    EXPECT_EQ(i.attri, "b");
    EXPECT_EQ(i.firstpy, "ls");
    EXPECT_EQ(i.itemid, "I1");
    EXPECT_EQ(i.itemvalue, "李 四");
    EXPECT_EQ(i.nospacevalue, "李四");
    EXPECT_EQ(i.parentitemid, "I0");
    EXPECT_EQ(i.displaytype, 1);
    EXPECT_EQ(i.itemtype, 101);
    EXPECT_EQ(i.side, 1);
    EXPECT_EQ(c.items[1].itemtype, 102);
    // A member that is absent from the entry reads as empty text and does not spoil the reply.
    EXPECT_EQ(c.items[1].itemvalue, "");
    ASSERT_EQ(c.bigdatas.size(), 1);
    EXPECT_EQ(c.bigdatas[0].attr, "x");
    EXPECT_EQ(c.bigdatas[0].bigdataid, "B1");
    EXPECT_EQ(c.bigdatas[0].data, "ZGF0YQ==");
    EXPECT_EQ(c.bigdatas[0].type, 7);
    EXPECT_TRUE(c.images.isEmpty());
}

// Builds a new table for each call, so the two tests share no method objects. Trailing fields may
// be left out, as in "getexcardinfos without a list". The code after the first check belongs to
// the Standin: C404 has a canned returnCode of 0 but expects -702 there.
std::vector<Case> ContentCases()
{
    return {
        {"downcard", Make<TDownCardNewMethod>(Down("C10002", 1, 0, "")),
         R"({"addtioninfo":"","cardclass":0,"cardid":"C10002","flag":1,"type":0})",
         R"({"returnCode":0,"returnValue":{"carddata":"<card id=\"C10002\"/>","cardtype":16,"hasex":1,"signcount":2}})",
         Check<TDownCardNewMethod>([](TDownCardNewMethod& m) {
             // The record is held in c because GetItem hands it out once; a second call would give
             // null.
             auto c = m.GetItem(0);
             EXPECT_EQ(c->carddata, R"(<card id="C10002"/>)");
             EXPECT_EQ(c->cardtype, 16);
             EXPECT_EQ(c->hasex, 1);
             EXPECT_EQ(c->signcount, 2);
             // The reply names no card, and the id asked for, C10002, is not copied into the
             // record.
             EXPECT_EQ(c->cardid, "");
         }),
         0, Check<TDownCardNewMethod>([](TDownCardNewMethod& m) {
             auto c = m.GetItem(0);
             EXPECT_TRUE(c->carddata.contains(QStringLiteral("<TP>101</TP><T>李四</T>"))) << "the card of 李四";
             EXPECT_EQ(c->cardtype, 0x10);
             EXPECT_EQ(c->hasex, 1);
         })},
        {"downcard from a group page, no card in the reply", Make<TDownCardNewMethod>(Down("C404", 1, 9, "群")),
         R"({"addtioninfo":"群","cardclass":9,"cardid":"C404","flag":1,"type":0})",
         R"({"returnCode":0,"returnValue":{"cardtype":1}})",
         Check<TDownCardNewMethod>([](TDownCardNewMethod& m) { EXPECT_EQ(m.GetItem(0)->carddata, ""); }), -702},
        {"getcardinfos without a list",
         Make<TGetCardInfosMethod>(),
         R"({"cardids":[]})",
         R"({"returnCode":0,"returnValue":{"infos":[]}})",
         {},
         0,
         Check<TGetCardInfosMethod>([](TGetCardInfosMethod& m) { EXPECT_EQ(m.GetItemCount(), 0); })},
        {"getcardinfos", Make<TGetCardInfosMethod>({"C10002", "C10003"}), R"({"cardids":["C10002","C10003"]})",
         QByteArray(R"({"returnCode":0,"returnValue":{"infos":[)") + kInfo
             + R"(,{"cardid":"C2","items":[],"bigdatas":"x","images":{"side":1}}]}})",
         Check<TGetCardInfosMethod>([](TGetCardInfosMethod& m) {
             // Stops the check before the records are dereferenced, since a missing item would be
             // a null pointer.
             ASSERT_EQ(m.GetItemCount(), 2);
             auto c = m.GetItem(0);
             ExpectCardFacts(*c);
             EXPECT_EQ(c->exid, "") << "only getexcardinfos reads the exchange";
             EXPECT_EQ(c->peeruserid, "");
             EXPECT_EQ(c->exdate, 0);
             EXPECT_EQ(c->peerlasttime, 0);
             // The second entry has a text for bigdatas and an object for images. Inside a card
             // these read as empty lists, unlike a wrong type under the method's own list key,
             // which fails the whole reply.
             auto bare = m.GetItem(1);
             EXPECT_TRUE(bare->items.isEmpty());
             EXPECT_TRUE(bare->bigdatas.isEmpty()) << "not an array";
             EXPECT_TRUE(bare->images.isEmpty());
         }),
         0, Check<TGetCardInfosMethod>([](TGetCardInfosMethod& m) {
             ASSERT_EQ(m.GetItemCount(), 2);
             auto c = m.GetItem(0);
             EXPECT_EQ(c->cardid, "C10002");
             ASSERT_EQ(c->items.size(), 2);
             EXPECT_EQ(c->items[0].itemtype, 101);
             EXPECT_EQ(c->items[0].itemvalue, "李四");
             EXPECT_EQ(c->images.size(), 1);
         })},
        {"getexcardinfos without a list", Make<TGetExcardinfosMethod>(), R"({"exids":[]})",
         R"({"returnCode":0,"returnValue":{"infos":[]}})"},
        {"getexcardinfos", Make<TGetExcardinfosMethod>({"EX1", "EX404"}),
         R"({"exids":[{"exid":"EX1","flag":3},{"exid":"EX404","flag":3}]})",
         QByteArray(R"({"returnCode":0,"returnValue":{"infos":[)") + kInfo + "]}}",
         Check<TGetExcardinfosMethod>([](TGetExcardinfosMethod& m) {
             // Here the exchange members of the same kInfo must arrive, after the shared facts
             // have been checked.
             auto c = m.GetItem(0);
             ExpectCardFacts(*c);
             EXPECT_EQ(c->peerlasttime, 1700000000003);
             EXPECT_EQ(c->peeruserid, "PU");
             EXPECT_EQ(c->acceptaid, "AA");
             EXPECT_EQ(c->exdate, 1700000000004);
             EXPECT_EQ(c->exid, "E1");
         }),
         0, Check<TGetExcardinfosMethod>([](TGetExcardinfosMethod& m) {
             // Two ids are sent and EX404 has no card, so one record comes back. Records must be
             // matched by exid, not by their position in the request.
             ASSERT_EQ(m.GetItemCount(), 1);
             auto c = m.GetItem(0);
             EXPECT_EQ(c->exid, "EX1");
             EXPECT_EQ(c->peeruserid, "10002");
             EXPECT_EQ(c->acceptaid, "demo");
             EXPECT_EQ(c->exdate, 1700000200000);
         })},
    };
}

TEST(CardContentMethods, RequestsAndReplies)
{
    methodtable::RunOnFake(ContentCases());
}

TEST(CardContentMethods, RequestsAndRepliesOfTheStandin)
{
    // Declared before the Standin, so it is destroyed after it and the home outlasts the server.
    testsupport::TempHome home;
    testsupport::Standin standin;
    // The cases depend on this login, so a failure here ends the test.
    ASSERT_TRUE(methodtable::LogInToStandin(standin));
    methodtable::RunOnStandin(ContentCases(), standin);
}

}  // namespace
