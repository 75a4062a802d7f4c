#include "core/data/userinfo.h"
#include "service/base/sessionlogin.h"
#include "service/card/cardmethods.h"
#include "tests/common/fakehttptransport.h"
#include "tests/common/testsupport.h"
#include "tests/service/methodtable.h"

#include <gtest/gtest.h>

namespace {

using methodtable::Case;
using methodtable::Check;
using methodtable::kAnyCode;
using methodtable::Make;

// Puts the optional name last for the callers, while the struct wants it second: Send("C10001",
// {"peer"}, -1, "模板") becomes {"C10001", "模板", {"peer"}, -1}. An empty name and an autosend of -1
// are both left out of the posted body; an empty recipient list is still sent as "paids":[].
tagSendCardParam Send(const QString& cardid, const QStringList& paids, int autosend, const QString& name = {})
{
    return {cardid, name, paids, autosend};
}

// In an order the stand-in's seeded data can answer (see tests/standin/methods/card.py).
std::vector<Case> CardCases()
{
    return {
        {"enumfold posts no body", Make<TEnumfoldMethod>(), "",
         R"({"returnCode":0,"returnValue":{"folds":[{"foldid":"F1","foldname":"客户","cardcount":3,"type":1},{"foldid":"F2"}]}})",
         Check<TEnumfoldMethod>([](TEnumfoldMethod& m) {
             ASSERT_EQ(m.GetItemCount(), 2);
             auto f = m.GetItem(0);
             EXPECT_EQ(f->foldid, "F1");
             EXPECT_EQ(f->foldname, "客户");
             EXPECT_EQ(f->cardcount, 3);
             EXPECT_EQ(f->type, 1);
             // The second fold has only an id, so members absent from the reply must read as an
             // empty string or 0 and must not carry over from the fold before it.
             auto bare = m.GetItem(1);
             EXPECT_EQ(bare->foldid, "F2");
             EXPECT_EQ(bare->foldname, "");
             EXPECT_EQ(bare->cardcount, 0);
         }),
         0, Check<TEnumfoldMethod>([](TEnumfoldMethod& m) {
             ASSERT_EQ(m.GetItemCount(), 1);
             auto f = m.GetItem(0);
             EXPECT_EQ(f->foldid, "F1");
             EXPECT_EQ(f->cardcount, 1);
         })},
        {"createfold", Make<TCreatefoldMethod>({"新建", {}}), R"({"foldname":"新建"})",
         R"({"returnCode":0,"returnValue":{"foldid":"F9"}})",
         Check<TCreatefoldMethod>([](TCreatefoldMethod& m) { EXPECT_EQ(m.GetItem(0)->foldid, "F9"); }), 0,
         Check<TCreatefoldMethod>([](TCreatefoldMethod& m) { EXPECT_FALSE(m.GetItem(0)->foldid.isEmpty()); })},
        {"updatefoldname", Make<TUpdatefoldnameMethod>({"客户2", "F1"}), R"({"foldid":"F1","foldname":"客户2"})",
         R"({"returnCode":0})"},
        {"assigncardfolds with no cards", Make<TAssignCardfoldsMethod>({"F1", {}}), R"({"cardids":[],"foldid":"F1"})",
         R"({"returnCode":0})"},
        {"assigncardfolds", Make<TAssignCardfoldsMethod>({"F1", {"C10003", "C10002"}}),
         R"({"cardids":["C10003","C10002"],"foldid":"F1"})", R"({"returnCode":0})"},
        {"deletefold", Make<TDeletefoldMethod>({"F404"}), R"({"foldid":"F404"})", R"({"returnCode":-1402})", {}, -1701},
        {"enumcard_s", Make<TEnumcard_sMethod>({}), R"({"countperpage":0,"pageno":0})",
         R"({"returnCode":0,"returnValue":{"cards":[{"cardid":"C1","alias":"甲","cardtype":16,"source":1,"status":2,)"
         R"("signcount":3,"lasttime":1700000000999}],"tcount":9}})",
         Check<TEnumcard_sMethod>([](TEnumcard_sMethod& m) {
             // The total comes from tcount and not from the cards received: one card arrives here,
             // yet the total is 9.
             EXPECT_EQ(m.GetTotalCount(), 9);
             auto c = m.GetItem(0);
             EXPECT_EQ(c->cardid, "C1");
             EXPECT_EQ(c->alias, "甲");
             EXPECT_EQ(c->cardtype, 16);
             EXPECT_EQ(c->source, 1);
             EXPECT_EQ(c->status, 2);
             EXPECT_EQ(c->signcount, 3);
             EXPECT_EQ(c->inputtime, 0) << "missing";
             // 1700000000999 does not fit in 32 bits, so a narrower field or conversion on the way
             // would show up here.
             EXPECT_EQ(c->lasttime, 1700000000999);
             EXPECT_EQ(c->autoreply, 0);
         }),
         0, Check<TEnumcard_sMethod>([](TEnumcard_sMethod& m) {
             ASSERT_EQ(m.GetItemCount(), 1);
             EXPECT_EQ(m.GetItem(0)->cardid, "C10001");
         })},
        {"getdefaultcard posts no body", Make<TGetDefaultCardMethod>(), "",
         R"({"returnCode":0,"returnValue":{"cardid":"C1","alias":"甲","inputtime":1700000000001,"autoreply":1}})",
         Check<TGetDefaultCardMethod>([](TGetDefaultCardMethod& m) {
             // The returnValue is the card itself, with no array around it, and still counts as
             // one item.
             ASSERT_EQ(m.GetItemCount(), 1);
             auto c = m.GetItem(0);
             EXPECT_EQ(c->cardid, "C1");
             EXPECT_EQ(c->inputtime, 1700000000001);
             EXPECT_EQ(c->autoreply, 1);
         }),
         0, Check<TGetDefaultCardMethod>([](TGetDefaultCardMethod& m) { EXPECT_EQ(m.GetItem(0)->cardid, "C10001"); })},
        {"setdefaultcard", Make<TSetDefaultCardMethod>({"C10001"}), R"({"cardid":"C10001"})", R"({"returnCode":0})"},
        {"setcardalias", Make<TSetCardAliasMethod>({"C10001", "新名"}), R"({"alias":"新名","cardid":"C10001"})",
         R"({"returnCode":0})"},
        {"setcardpublic", Make<TSetCardPublicMethod>({"C10001", 1}), R"({"cardid":"C10001","flag":1})",
         R"({"returnCode":0})"},
        {"uploadcard_s", Make<TUploadCard_sMethod>({"<card/>", "第二张", 0, "", {}}),
         R"({"alias":"第二张","carddata":"<card/>","tempid":"","type":0})",
         R"({"returnCode":0,"returnValue":{"cardid":"C77"}})",
         Check<TUploadCard_sMethod>([](TUploadCard_sMethod& m) { EXPECT_EQ(m.GetItem(0)->cardid, "C77"); }), 0,
         Check<TUploadCard_sMethod>([](TUploadCard_sMethod& m) { EXPECT_FALSE(m.GetItem(0)->cardid.isEmpty()); })},
        {"uploadcard_c", Make<TUploadCard_cMethod>({"<card/>", 0, 11, {}}),
         R"({"carddata":"<card/>","source":11,"type":0})", R"({"returnCode":0,"returnValue":{"cardid":"C78"}})",
         Check<TUploadCard_cMethod>([](TUploadCard_cMethod& m) { EXPECT_EQ(m.GetItem(0)->cardid, "C78"); })},
        {"updatecard_s", Make<TUpdateCardMethod>({"C10001", R"(<card v="2"/>)", 0}, "updatecard_s"),
         R"({"carddata":"<card v=\"2\"/>","cardid":"C10001","type":0})", R"({"returnCode":0})"},
        {"updatecard_c of a card made elsewhere",
         Make<TUpdateCardMethod>({"C10003", "<x/>", 0}, "updatecard_c"),
         R"({"carddata":"<x/>","cardid":"C10003","type":0})",
         R"({"returnCode":-1401})",
         {},
         -702},
        {"sendcard", Make<TSendCardMethod>(Send("C10001", {"peer", "nobody"}, 2)),
         R"({"autosend":2,"cardid":"C10001","paids":["peer","nobody"]})",
         R"({"returns":[{"peer":{"returnCode":0}},{"nobody":{"returnCode":-1301}}]})",
         Check<TSendCardMethod>([](TSendCardMethod& m) {
             // The return value of a send is split by recipient: each id has its own object in
             // "returns", and GetReturnCodeOf finds the code by id.
             EXPECT_EQ(m.GetReturnCodeOf("peer"), 0);
             EXPECT_EQ(m.GetReturnCodeOf("nobody"), -1301);
         }),
         kAnyCode, Check<TSendCardMethod>([](TSendCardMethod& m) {
             EXPECT_EQ(m.GetReturnCodeOf("peer"), 0);
             EXPECT_EQ(m.GetReturnCodeOf("nobody"), -911);
         })},
        {"forwardcards", Make<TSendCardMethod>(Send("C10003", {"peer"}, 2), "forwardcards"),
         R"({"autosend":2,"cardid":"C10003","paids":["peer"]})", R"({"returns":[{"peer":{"returnCode":0}}]})"},
        {"sendcardfortemp leaves out autosend",
         Make<TSendCardMethod>(Send("C10001", {"peer"}, -1, "模板"), "sendcardfortemp"),
         R"({"cardid":"C10001","name":"模板","paids":["peer"]})", R"({"returns":[{"peer":{"returnCode":0}}]})"},
        {"sendcard without name, recipients or autosend",
         Make<TSendCardMethod>(Send("C10001", {}, -1)),
         R"({"cardid":"C10001","paids":[]})",
         R"({"returns":[]})",
         {},
         -10000},
        {"receivecard", Make<TReceiveCardMethod>({{"C10004", 0, "F1"}, {"C404", 1, ""}}),
         R"({"actions":[{"action":0,"cardid":"C10004","foldid":"F1"},{"action":1,"cardid":"C404","foldid":""}]})",
         R"({"returns":[{"C10004":{"returnCode":0},"C404":{"returnCode":-1302}}]})",
         Check<TReceiveCardMethod>([](TReceiveCardMethod& m) { EXPECT_EQ(m.GetReturnCodeOf("C404"), -1302); }),
         kAnyCode, Check<TReceiveCardMethod>([](TReceiveCardMethod& m) {
             // The canned reply for this row puts both card ids into one object of "returns",
             // while the sendcard row uses one object per id. Both layouts have to be readable by
             // id.
             EXPECT_EQ(m.GetReturnCodeOf("C10004"), 0);
             EXPECT_EQ(m.GetReturnCodeOf("C404"), -702);
         })},
        {"replycard", Make<TReplyCardMethod>({"C10002", "C10001"}), R"({"cardid":"C10001","pcardid":"C10002"})",
         R"({"returnCode":0})"},
        {"requestex of a card offered already",
         Make<TRequestexMethod>({"C10001", "C10002", "", "", 2}),
         R"({"cardid":"C10001","cardremark":"","peercardid":"C10002","remark":"","source":2})",
         R"({"returnCode":-1001})",
         {},
         -1001},
        {"excard", Make<TExcardMethod>({"C10001", "C10004", ""}),
         R"({"cardid":"C10001","cardremark":"","peercardid":"C10004"})", R"({"returnCode":0})"},
        {"deletecards_s",
         Make<TDeleteCardMethod>({"C404"}, "deletecards_s"),
         R"({"cardids":["C404"]})",
         R"({"returns":[{"C404":{"returnCode":-1401}}]})",
         {},
         -702},
        {"deletecards_o", Make<TDeleteCardMethod>({"C10003", "C404"}, "deletecards_o"),
         R"({"cardids":["C10003","C404"]})",
         R"({"returns":[{"C10003":{"returnCode":0}},{"C404":{"returnCode":-1401}}]})",
         Check<TDeleteCardMethod>([](TDeleteCardMethod& m) {
             // The list goes in with every id that was asked for and comes out with those still
             // there. C10003 has code 0 and is dropped, C404 has -1401 and stays, and one
             // remaining id is enough for a false result.
             QStringList ids{"C10003", "C404"};
             int last = 1;
             EXPECT_FALSE(KeepUndeletedCards(m, ids, last));
             EXPECT_EQ(ids, QStringList({"C404"}));
         }),
         kAnyCode, Check<TDeleteCardMethod>([](TDeleteCardMethod& m) {
             QStringList ids{"C10003", "C404"};
             // Starts at 1, which neither card's code can be, so the check below proves that the
             // call wrote to it.
             int last = 1;
             EXPECT_FALSE(KeepUndeletedCards(m, ids, last));
             EXPECT_EQ(ids, QStringList({"C404"}));
             // Walking from the end, C404 is read first with its failure and C10003 second with 0,
             // so 0 is what remains in last even though the call returns false.
             EXPECT_EQ(last, 0) << "the first line is read last";
         })},
    };
}

TEST(CardMethods, RequestsAndReplies)
{
    methodtable::RunOnFake(CardCases());
}

TEST(CardMethods, RequestsAndRepliesOfTheStandin)
{
    testsupport::TempHome home;
    testsupport::Standin standin;
    // The rows need a logged-in session. Stopping here gives one clear failure and not one for
    // every row.
    ASSERT_TRUE(methodtable::LogInToStandin(standin));
    methodtable::RunOnStandin(CardCases(), standin);
}

// One canned reply to a send to "a" and "b", with what ReadRecipientCodes must make of it.
struct RecipientCase {
    const char* name;
    const char* reply;
    // Codes that count as delivered. They differ by method: -1001 passes for sendcard, and
    // forwardcards takes -706 as well, so a row can succeed without a single 0.
    QList<int> accepted;
    // Chooses the code given to a recipient the reply does not name: -911 when true, -10000 when
    // false. Neither is in the accepted lists here, so such a recipient makes the whole result
    // false either way.
    bool missingIsFailure;
    // The expected list after the call, in the order of the ids, each written as "id=code".
    QStringList lines;
    bool success;
    // The code of the last recipient in the list, whether accepted or not. With a=-706 and b=-1001
    // it is -1001.
    int last;
};

TEST(CardMethods, PerRecipientCodes)
{
    // The last row has no "returns" at all: its single returnCode then stands for both ids, giving
    // a=-1001 and b=-1001.
    const RecipientCase cases[] = {
        {"sendcard, the reply names only the first",
         R"({"returns":[{"a":{"returnCode":0}}]})",
         {0, -1001},
         true,
         {"a=0", "b=-911"},
         false,
         -911},
        {"sendcard, already held counts",
         R"({"returns":[{"a":{"returnCode":-1001},"b":{"returnCode":0}}]})",
         {0, -1001},
         true,
         {"a=-1001", "b=0"},
         true,
         0},
        {"forwardcards accepts -706",
         R"({"returns":[{"a":{"returnCode":-706}},{"b":{"returnCode":-1001}}]})",
         {0, -1001, -706},
         true,
         {"a=-706", "b=-1001"},
         true,
         -1001},
        {"sendcardfortemp keeps -10000",
         R"({"returns":[{"a":{"returnCode":-1502}}]})",
         {0, -1502},
         false,
         {"a=-1502", "b=-10000"},
         false,
         -10000},
        {"a single reply answers for every id",
         R"({"returnCode":-1001})",
         {0, -1001},
         true,
         {"a=-1001", "b=-1001"},
         true,
         -1001},
    };
    for (const RecipientCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new transport for each row, so a reply left unread by one row cannot answer the next.
        testsupport::FakeHttpTransport http;
        http.PushText(c.reply);
        TSendCardMethod m;
        const tagSendCardParam p = Send("C1", {"a", "b"}, 2);
        // Params is only a pointer, so p has to stay alive until Execute is done.
        m.Params = &p;
        // Execute is true even for the row whose only code is -1001. It tells that a reply was
        // had; whether the service agreed must be read from the codes.
        ASSERT_TRUE(m.Execute());
        // A copy, because the call overwrites the ids with its "id=code" lines.
        QStringList lines = p.paids;
        int last = 1;
        EXPECT_EQ(ReadRecipientCodes(m, lines, c.accepted, c.missingIsFailure, last), c.success);
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(last, c.last);
    }
}

TEST(CardMethods, DeletingCollectionCardsKeepsTheOnesThatStayed)
{
    testsupport::FakeHttpTransport http;
    http.PushText(R"({"returns":[{"a":{"returnCode":0},"b":{"returnCode":-1401},"c":{"returnCode":0}}]})");
    TDeleteCardMethod m;
    // One class serves several delete calls, and the path picks which one is posted.
    m.MethodPath = "deletecards_o";
    const QStringList ids{"a", "b", "c"};
    m.Params = &ids;
    ASSERT_TRUE(m.Execute());
    QStringList kept = ids;
    int last = 1;
    // Only b has a code other than 0, so a and c leave the list and b keeps it from being empty.
    EXPECT_FALSE(KeepUndeletedCards(m, kept, last));
    EXPECT_EQ(kept, QStringList({"b"}));
    // last is 0 although b failed. The failure is visible in the return value and in the remaining
    // list, so a caller cannot go by last alone.
    EXPECT_EQ(last, 0);
}

// A -903 reply makes Execute log in again and post the request a second time, all within one call.
// The test guards the array members, which must go out unchanged on the repeat.
TEST(CardMethods, ARepeatAfterReloginPostsTheSameArrays)
{
    tagLoginParam user;
    user.aid = "demo";
    user.userid = "10001";
    g_UserInfo.Set(user);
    // The password is filled in between the two calls: the user info is set without it, and the
    // session login gets it because the repeated login needs it.
    user.password = "demo123";
    SetSessionLogin(user);

    testsupport::FakeHttpTransport http;
    // Replies are used in the order they are pushed: the refusal, the answer to the login, then
    // the answer to the repeated request.
    http.PushText(R"({"returnCode":-903})");
    http.PushText(R"({"returnCode":0,"returnValue":{"userid":"10001"}})");
    http.PushText(R"({"returnCode":0})");
    TAssignCardfoldsMethod m;
    const tagAssignCardfoldsParam p{"F1", {"a", "b"}};
    m.Params = &p;
    ASSERT_TRUE(m.Execute());
    // This is the code of the third reply; the -903 that started the relogin must not reach the
    // caller.
    EXPECT_EQ(m.GetReturnCode(), 0);
    // Has to be an ASSERT, since the lines below index up to call 2.
    ASSERT_EQ(http.Calls().size(), 3);
    EXPECT_EQ(http.Calls()[1].path, "login");
    // The posted text ends with a line feed, spelled out here, whereas the table rows are written
    // without it.
    EXPECT_EQ(http.Calls()[0].body,
              R"({"cardids":["a","b"],"foldid":"F1"})"
              "\n");
    EXPECT_EQ(http.Calls()[2].body, http.Calls()[0].body);

    // Both are global, so they are emptied for the tests that follow in the same process.
    ClearSessionLogin();
    g_UserInfo.Clear();
}

}  // namespace
