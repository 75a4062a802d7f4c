/*
 * Checks the methods that list cards, waiting cards, deletions, updates, logos and templates.
 * Small helpers build the parameters, ListCases pairs each request with a canned reply and its
 * checks, and the table is run on those replies and again on the Standin after a login. Much of
 * the weight lies on how reply keys map to record fields, because the lists fill similar card
 * records from different keys. The last test leaves the table and looks at the bytes sent when no
 * ids are given.
 */
#include "service/card/cardcontentmethods.h"
#include "service/cardlist/cardlistmethods.h"
#include "tests/common/fakehttptransport.h"
#include "tests/common/testsupport.h"
#include "tests/service/methodtable.h"

#include <gtest/gtest.h>

namespace {

using methodtable::Case;
using methodtable::Check;
using methodtable::Make;

// Leaves sorttype at its default, so it goes out as 0. The like and foldid texts do not both reach
// the body; the browcards_o cases show which one is sent.
tagBrowcard_oParam Brow(int pageno, int countperpage, int range, const QString& like, const QString& foldid)
{
    tagBrowcard_oParam p;
    p.pageno = pageno;
    p.countperpage = countperpage;
    p.range = range;
    p.like = like;
    p.foldid = foldid;
    return p;
}

// The end time and the paging members keep their defaults and are still sent, each as 0.
tagGetreupdatelistParam Since(std::int64_t starttime, int freshclass)
{
    tagGetreupdatelistParam p;
    p.starttime = starttime;
    p.freshclass = freshclass;
    return p;
}

// Only the source is chosen; the body still carries countperpage and pageno as 0.
tagEnumcard_n_oParam Waiting(int source)
{
    tagEnumcard_n_oParam p;
    p.source = source;
    return p;
}

// For browcards_o the body depends on the texts: "李" with folder F1 sends like and drops foldid,
// an empty like with F1 sends foldid, and two empty texts send neither. In each case the first
// check reads the canned reply and the last one reads what the Standin answers.
std::vector<Case> ListCases()
{
    return {
        {"browcards_o: a search text wins over the folder", Make<TBrowcards_oMethod>(Brow(1, 20, 3, "李", "F1")),
         R"({"countperpage":20,"like":"李","pageno":1,"range":3,"sorttype":0})",
         R"({"returnCode":0,"returnValue":{"tcount":41,"cards":[{"cardid":"C1","userid":"U","101":"李四","101py":"lisi",)"
         R"("102":"某司","exid":"E","cardtype":16,"type":1,"source":2,"vpi":3,"signcount":4,"lasttime":11,)"
         R"("lastinteracttime":12,"receivetime":13,"replytime":14,"mails":[]},)"
         R"({"cardid":"C2","mails":["a@x.cn",null,"b@x.cn"]},{"cardid":"C3","mails":"a@x.cn"}]}})",
         Check<TBrowcards_oMethod>([](TBrowcards_oMethod& m) {
             // The total comes from tcount in the reply and not from the records: 41 here,
             // although the reply holds three cards.
             EXPECT_EQ(m.GetTotalCount(), 41);
             auto c = m.GetItem(0);
             EXPECT_EQ(c->cardid, "C1");
             EXPECT_EQ(c->userid, "U");
             // The keys "101", "101py" and "102" of the reply fill name101, name101py and
             // company102.
             EXPECT_EQ(c->name101, "李四");
             EXPECT_EQ(c->name101py, "lisi");
             EXPECT_EQ(c->company102, "某司");
             EXPECT_EQ(c->exid, "E");
             EXPECT_EQ(c->cardtype, 16);
             EXPECT_EQ(c->type, 1);
             EXPECT_EQ(c->source, 2);
             EXPECT_EQ(c->vpi, 3);
             EXPECT_EQ(c->signcount, 4);
             EXPECT_EQ(c->lasttime, 11);
             EXPECT_EQ(c->lastinteracttime, 12);
             EXPECT_EQ(c->receivetime, 13);
             EXPECT_EQ(c->replytime, 14);
             // Browsing leaves this mark at 0; the two update lists below set it to 1.
             EXPECT_EQ(c->changed, 0);
             EXPECT_TRUE(c->mails.isEmpty());
             // The null between the two addresses is dropped, so three entries give two mails.
             EXPECT_EQ(m.GetItem(1)->mails, QStringList({"a@x.cn", "b@x.cn"}));
             EXPECT_TRUE(m.GetItem(2)->mails.isEmpty()) << "not an array: no mails";
         }),
         0, Check<TBrowcards_oMethod>([](TBrowcards_oMethod& m) {
             // The search text narrows the Standin's cards to one; the next case, without a text
             // or a folder, gets two.
             ASSERT_EQ(m.GetItemCount(), 1);
             auto c = m.GetItem(0);
             EXPECT_EQ(c->cardid, "C10002");
             EXPECT_EQ(c->exid, "EX1");
             EXPECT_EQ(c->mails, QStringList({"li@example.com"}));
         })},
        {"browcards_o: every card",
         Make<TBrowcards_oMethod>(Brow(0, 0, 3, "", "")),
         R"({"countperpage":0,"pageno":0,"range":3,"sorttype":0})",
         R"({"returnCode":0,"returnValue":{"cards":[],"tcount":0}})",
         {},
         0,
         Check<TBrowcards_oMethod>([](TBrowcards_oMethod& m) {
             // A countperpage of 0 does not ask for an empty page: the Standin returns both of its
             // cards, and the total agrees.
             EXPECT_EQ(m.GetItemCount(), 2);
             EXPECT_EQ(m.GetTotalCount(), 2);
         })},
        {"browcards_o: one folder",
         Make<TBrowcards_oMethod>(Brow(1, 20, 1, "", "F1")),
         R"({"countperpage":20,"foldid":"F1","pageno":1,"range":1,"sorttype":0})",
         R"({"returnCode":0,"returnValue":{"cards":[],"tcount":0}})",
         {},
         0,
         Check<TBrowcards_oMethod>([](TBrowcards_oMethod& m) { EXPECT_EQ(m.GetItemCount(), 1); })},
        {"enumcard_n_o", Make<TEnumcard_n_oMethod>(Waiting(-1)), R"({"countperpage":0,"pageno":0,"source":-1})",
         R"({"returnCode":0,"returnValue":{"cards":[{"cardid":"C4","101":"李四","102":"某司","source":2,)"
         R"("remark":"你好","signcount":1,"sendtime":1700000000300,"vpi":1}],"tcount":1}})",
         Check<TEnumcard_n_oMethod>([](TEnumcard_n_oMethod& m) {
             // A waiting card has members of its own, such as remark and sendtime, next to the
             // name and company keys shared with the other lists.
             auto c = m.GetItem(0);
             EXPECT_EQ(c->cardid, "C4");
             EXPECT_EQ(c->name101, "李四");
             EXPECT_EQ(c->company102, "某司");
             EXPECT_EQ(c->source, 2);
             EXPECT_EQ(c->remark, "你好");
             EXPECT_EQ(c->signcount, 1);
             EXPECT_EQ(c->sendtime, 1700000000300);
             EXPECT_EQ(c->vpi, 1);
         }),
         0, Check<TEnumcard_n_oMethod>([](TEnumcard_n_oMethod& m) {
             ASSERT_EQ(m.GetItemCount(), 1);
             auto c = m.GetItem(0);
             EXPECT_EQ(c->cardid, "C10004");
             EXPECT_EQ(c->remark, "你好");
         })},
        {"getdeletelist from time 0", Make<TGetdeletelistMethod>(Since(0, 2)),
         R"({"countperpage":0,"endtime":0,"freshclass":2,"pageno":0,"starttime":0})",
         R"({"returnCode":0,"returnValue":{"ids":[{"id":"C1","lasttime":1700000000005}],"currenttime":1700000000009}})",
         Check<TGetdeletelistMethod>([](TGetdeletelistMethod& m) {
             // The time of the whole reply comes from currenttime, ending in 9 here, and is kept
             // apart from the lasttime of a record, ending in 5.
             EXPECT_EQ(m.GetCurrentTime(), 1700000000009);
             auto d = m.GetItem(0);
             EXPECT_EQ(d->id, "C1");
             EXPECT_EQ(d->lasttime, 1700000000005);
         }),
         0, Check<TGetdeletelistMethod>([](TGetdeletelistMethod& m) {
             // An empty list still has to bring a time. Just a lower bound is checked, so the test
             // does not depend on the exact value.
             EXPECT_EQ(m.GetItemCount(), 0);
             EXPECT_GT(m.GetCurrentTime(), 1700000000000);
         })},
        {"getreupdatelist", Make<TGetreupdatelistMethod>(Since(0, 102)),
         R"({"countperpage":0,"endtime":0,"freshclass":102,"pageno":0,"starttime":0})",
         R"({"returnCode":0,"returnValue":{"ids":[{"id":"C1","userid":"ignored","101":"李四","101py":"lisi","102":"某司",)"
         R"("cardtype":16,"type":5,"source":2,"lasttime":1700000000007,"signcount":3,"vpi":9}],"currenttime":1}})",
         Check<TGetreupdatelistMethod>([](TGetreupdatelistMethod& m) {
             auto c = m.GetItem(0);
             EXPECT_EQ(c->cardid, "C1");
             // The reply does carry a userid, a type of 5 and a vpi of 9, but this list does not
             // take them over: the record keeps "", 0 and 0. Reading them here would break these
             // checks.
             EXPECT_EQ(c->userid, "");
             EXPECT_EQ(c->exid, "");
             EXPECT_EQ(c->name101, "李四");
             EXPECT_EQ(c->name101py, "lisi");
             EXPECT_EQ(c->company102, "某司");
             EXPECT_EQ(c->cardtype, 16);
             EXPECT_EQ(c->type, 0);
             EXPECT_EQ(c->source, 2);
             EXPECT_EQ(c->signcount, 3);
             EXPECT_EQ(c->lasttime, 1700000000007);
             // This list has one time per entry, and it fills three fields: lasttime,
             // lastinteracttime and receivetime. The replytime has no source and stays 0.
             EXPECT_EQ(c->lastinteracttime, 1700000000007);
             EXPECT_EQ(c->receivetime, 1700000000007);
             EXPECT_EQ(c->replytime, 0);
             EXPECT_EQ(c->vpi, 0);
             EXPECT_EQ(c->changed, 1);
         }),
         0, Check<TGetreupdatelistMethod>([](TGetreupdatelistMethod& m) {
             EXPECT_EQ(m.GetItemCount(), 2);
             EXPECT_GT(m.GetCurrentTime(), 1700000000000);
         })},
        {"getreupdateother", Make<TGetreupdateotherMethod>({1700000000000, 0, 0, 0}),
         R"({"countperpage":0,"endtime":0,"pageno":0,"starttime":1700000000000})",
         R"({"returnCode":0,"returnValue":{"ids":[{"id":"EX9","peercardid":"C9","peeruserid":"U9","101":"王",)"
         R"("cardtype":1,"source":4,"peerlasttime":1700000000008,"signcount":2},)"
         R"({"id":"EX8","exdate":1700000000006,"lasttime":5}]}})",
         Check<TGetreupdateotherMethod>([](TGetreupdateotherMethod& m) {
             // This list is keyed by the exchange: id becomes exid, while the card, user and time
             // come from peercardid, peeruserid and peerlasttime. Reading id as the card id, as
             // getreupdatelist does, would put EX9 in the wrong field.
             auto c = m.GetItem(0);
             EXPECT_EQ(c->exid, "EX9");
             EXPECT_EQ(c->cardid, "C9");
             EXPECT_EQ(c->userid, "U9");
             EXPECT_EQ(c->name101, "王");
             EXPECT_EQ(c->lasttime, 1700000000008);
             EXPECT_EQ(c->receivetime, 0) << "no exdate";
             EXPECT_EQ(c->lastinteracttime, 0);
             EXPECT_EQ(c->changed, 1);
             auto d = m.GetItem(1);
             // The exdate fills both receivetime and lastinteracttime. The first entry has none,
             // so both stay 0 there even though it has a peerlasttime.
             EXPECT_EQ(d->receivetime, 1700000000006);
             EXPECT_EQ(d->lastinteracttime, 1700000000006);
             EXPECT_EQ(d->lasttime, 0) << "\"lasttime\" is not this list's key";
         }),
         0, Check<TGetreupdateotherMethod>([](TGetreupdateotherMethod& m) {
             // The request starts at 1700000000000, and the exchange that comes back has both of
             // its times after that.
             ASSERT_EQ(m.GetItemCount(), 1);
             auto c = m.GetItem(0);
             EXPECT_EQ(c->exid, "EX1");
             EXPECT_EQ(c->cardid, "C10002");
             EXPECT_EQ(c->userid, "10002");
             EXPECT_EQ(c->receivetime, 1700000200000);
             EXPECT_EQ(c->lasttime, 1700000100000);
         })},
        {"getlogo without a logo", Make<TGetlogoMethod>({{}, "C10002"}), R"({"cardid":"C10002"})",
         R"({"returnCode":0,"returnValue":{}})",
         Check<TGetlogoMethod>([](TGetlogoMethod& m) { EXPECT_EQ(m.GetItem(0)->logo, ""); }), 0,
         Check<TGetlogoMethod>([](TGetlogoMethod& m) { EXPECT_EQ(m.GetItem(0)->logo, "iVBORw0KGgo="); })},
        {"browtemp", Make<TBrowTempMethod>({}), R"({"pageno":0,"temptype":0})",
         R"({"returnCode":0,"returnValue":{"temp":[{"tempid":"T1","name":"商务蓝","temptype":2}]}})",
         Check<TBrowTempMethod>([](TBrowTempMethod& m) {
             // The parameters are left at their defaults, so pageno and temptype go out as 0, yet
             // the template read back has its own temptype of 2.
             auto t = m.GetItem(0);
             EXPECT_EQ(t->tempid, "T1");
             EXPECT_EQ(t->name, "商务蓝");
             EXPECT_EQ(t->temptype, 2);
         }),
         0, Check<TBrowTempMethod>([](TBrowTempMethod& m) {
             // The count is asserted first because the item is dereferenced right after it.
             ASSERT_EQ(m.GetItemCount(), 6) << "the six templates of the demo";
             const auto t = m.GetItem(0);
             EXPECT_EQ(t->name, "商务蓝");
         })},
        {"downloadtemp", Make<TDownloadTempMethod>({"T1", {}}), R"({"tempid":"T1"})",
         R"({"returnCode":0,"returnValue":{"tempdata":"<temp/>"}})",
         Check<TDownloadTempMethod>([](TDownloadTempMethod& m) { EXPECT_EQ(m.GetItem(0)->tempdata, "<temp/>"); }), 0,
         Check<TDownloadTempMethod>([](TDownloadTempMethod& m) {
             // The Standin sends a full XML document where the canned reply has "<temp/>", so the
             // start and one name item are checked and not the whole text.
             const auto t = m.GetItem(0);
             ASSERT_TRUE(t);
             EXPECT_TRUE(t->tempdata.startsWith(QStringLiteral("<?xml"))) << "a card document";
             EXPECT_TRUE(t->tempdata.contains(QStringLiteral("<TP>101</TP><T>姓名</T>")));
         })},
    };
}

// Needs no server: the bodies and the records are checked against the canned replies in the table.
TEST(CardListMethods, RequestsAndReplies)
{
    methodtable::RunOnFake(ListCases());
}

TEST(CardListMethods, RequestsAndRepliesOfTheStandin)
{
    // Declared ahead of the Standin, so that it is destroyed last.
    testsupport::TempHome home;
    testsupport::Standin standin;
    // Has to succeed before the table is run, because the list requests are made as a logged-in
    // user.
    ASSERT_TRUE(methodtable::LogInToStandin(standin));
    methodtable::RunOnStandin(ListCases(), standin);
}

// Params is not set on either method. The body must still name its list with an empty array,
// unlike a method without members, which sends no body at all.
TEST(CardListMethods, IdListsLeftUnsetGoOutEmpty)
{
    // The replies are taken in the order they were queued, and Calls keeps the requests in the
    // order they were sent, so index 0 is getcardinfos and index 1 is getexcardinfos.
    testsupport::FakeHttpTransport http;
    http.PushText(R"({"returnCode":0,"returnValue":{"infos":[]}})");
    http.PushText(R"({"returnCode":0,"returnValue":{"infos":[]}})");
    TGetCardInfosMethod infos;
    ASSERT_TRUE(infos.Execute());
    TGetExcardinfosMethod exinfos;
    ASSERT_TRUE(exinfos.Execute());
    // The newline is part of the wire form and belongs in the comparison.
    EXPECT_EQ(http.Calls()[0].body,
              R"({"cardids":[]})"
              "\n");
    EXPECT_EQ(http.Calls()[1].body,
              R"({"exids":[]})"
              "\n");
}

}  // namespace
