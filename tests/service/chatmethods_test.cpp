#include "service/chat/chatmethods.h"
#include "tests/common/testsupport.h"
#include "tests/service/methodtable.h"

#include <gtest/gtest.h>

namespace {

using methodtable::Case;
using methodtable::Check;
using methodtable::Make;

// The sender is fixed to "10002", so the rows differ only in how they pick messages: by a start id
// with no paging (startid 1, page 0) or by page (page 1, 20 per page, startid 0).
tagEnumChatParam ChatAsk(int flag, int pageno, int countperpage, int startid)
{
    tagEnumChatParam p;
    p.flag = flag;
    p.pageno = pageno;
    p.countperpage = countperpage;
    p.startid = startid;
    p.senderuserid = "10002";
    return p;
}

// The id goes into groupid in both cases. The depart switch decides the name it is posted under:
// GroupAsk("G1", false) sends "groupid":"G1", GroupAsk("D1", true) sends "departid":"D1". The
// switch itself is not posted.
tagEnumGroupChatParam GroupAsk(const QString& id, bool depart)
{
    tagEnumGroupChatParam p;
    p.groupid = id;
    p.isdepart = depart ? 1 : 0;
    return p;
}

// Both members are posted as they are, including a sendertype of 0.
tagGetChatSoureinfoParam SourceOf(const QString& id, int sendertype)
{
    tagGetChatSoureinfoParam p;
    p.chatfromid = id;
    p.sendertype = sendertype;
    return p;
}

std::vector<Case> ChatCases()
{
    return {
        {"enumchat after a message", Make<TEnumChatMethod>(ChatAsk(0, 0, 0, 1)),
         R"({"countperpage":0,"flag":0,"pageno":0,"senderuserid":"10002","startid":1})",
         R"({"returnCode":0,"returnValue":{"chats":[)"
         R"({"id":2,"chatid":"M2","remark":"见附件","chatdate":1700000000002,"chattype":1,"chatobj":0,)"
         R"("timestamp":1700000000003,"generalid":"G2","attachfiles":[)"
         R"({"filename":"a.pdf","resid":"R1","size":5000000000,"flag":1,"checkstr":"C1"},null,)"
         R"({"filename":"b.png","resid":"R2"}]},)"
         R"({"id":3,"chatid":"M3","attachfiles":[]},{"id":4,"chatid":"M4","attachfiles":{"filename":"f"}}]}})",
         Check<TEnumChatMethod>([](TEnumChatMethod& m) {
             // The three messages differ in attachfiles: an array with a null in it, an empty
             // array, and a plain object where an array belongs. None of them may cost a message.
             ASSERT_EQ(m.GetItemCount(), 3);
             EXPECT_EQ(m.GetItem(2)->attachcount, 0) << "not an array: no files";
             auto a = m.GetItem(0);
             EXPECT_EQ(a->id, 2);
             EXPECT_EQ(a->chatid, "M2");
             EXPECT_EQ(a->remark, "见附件");
             // Dates are 13-digit numbers beyond 32 bits.
             EXPECT_EQ(a->chatdate, 1700000000002);
             EXPECT_EQ(a->chattype, 1);
             EXPECT_EQ(a->timestamp, 1700000000003);
             EXPECT_EQ(a->generalid, "G2");
             ASSERT_EQ(a->attachcount, 2) << "the null entry is skipped";
             // The files in the reply have no message id of their own; the id of the message
             // around them is written into each, so that a file can be traced back later.
             EXPECT_EQ(a->attachfiles[0].chatid, "M2");
             EXPECT_EQ(a->attachfiles[0].filename, "a.pdf");
             EXPECT_EQ(a->attachfiles[0].resid, "R1");
             // 5000000000 is above 4294967295, the largest 32-bit value, so the size has to stay
             // 64 bits wide throughout.
             EXPECT_EQ(a->attachfiles[0].size, 5000000000);
             EXPECT_EQ(a->attachfiles[0].flag, 1);
             EXPECT_EQ(a->attachfiles[0].checkstr, "C1");
             // With the null gone, b.png moves up to index 1. An index into attachfiles is
             // therefore not an index into the array of the reply.
             EXPECT_EQ(a->attachfiles[1].chatid, "M2");
             EXPECT_EQ(a->attachfiles[1].size, 0);
             auto b = m.GetItem(1);
             EXPECT_EQ(b->attachcount, 0);
             // The count and the list must agree, so both are checked for an empty array.
             EXPECT_TRUE(b->attachfiles.isEmpty());
         }),
         0, Check<TEnumChatMethod>([](TEnumChatMethod& m) {
             // Start id 1 is left out of its own result: the first message returned is M2.
             ASSERT_EQ(m.GetItemCount(), 1);
             auto a = m.GetItem(0);
             EXPECT_EQ(a->chatid, "M2");
             EXPECT_EQ(a->chatobj, 0);
             ASSERT_EQ(a->attachcount, 1);
             EXPECT_EQ(a->attachfiles[0].chatid, "M2");
             EXPECT_EQ(a->attachfiles[0].filename, "报价.pdf");
         })},
        {"enumchat, one page", Make<TEnumChatMethod>(ChatAsk(1, 1, 20, 0)),
         R"({"countperpage":20,"flag":1,"pageno":1,"senderuserid":"10002","startid":0})",
         R"({"returnCode":0,"returnValue":{"chats":[]}})",
         Check<TEnumChatMethod>([](TEnumChatMethod& m) { EXPECT_EQ(m.GetItemCount(), 0); }), 0,
         Check<TEnumChatMethod>([](TEnumChatMethod& m) {
             // The canned reply for this row is an empty list, so the order and direction of
             // messages are checked here alone.
             ASSERT_EQ(m.GetItemCount(), 2);
             EXPECT_EQ(m.GetItem(0)->chatobj, 1) << "received";
         })},
        {"enumgroupchat", Make<TEnumGroupChatMethod>(GroupAsk("G1", false)),
         R"({"countperpage":0,"flag":0,"groupid":"G1","pageno":0,"startid":0})",
         R"({"returnCode":0,"returnValue":{"chats":[{"id":7,"chatid":"GM7","remark":"r","chatdate":1,"chattype":2,)"
         R"("chatobj":1,"timestamp":2,"phototime":3,"senderid":"C9","senderuserid":"9","s101":"王","s102":"某司",)"
         R"("sendertype":4,"contactcardid":"C8","contactcard101":"李","attachfiles":[{"filename":"f","resid":"R"}]}]}})",
         Check<TEnumGroupChatMethod>([](TEnumGroupChatMethod& m) {
             auto r = m.GetItem(0);
             // Stops the test before the many reads through r if the item could not be read.
             ASSERT_TRUE(r);
             EXPECT_EQ(r->id, 7);
             EXPECT_EQ(r->chatid, "GM7");
             EXPECT_EQ(r->chattype, 2);
             EXPECT_EQ(r->chatobj, 1);
             EXPECT_EQ(r->timestamp, 2);
             // phototime and the sender and contact members below are part of a group message; the
             // rows for a single person do not have them.
             EXPECT_EQ(r->phototime, 3);
             EXPECT_EQ(r->senderid, "C9");
             EXPECT_EQ(r->senderuserid, "9");
             EXPECT_EQ(r->s101, "王");
             EXPECT_EQ(r->s102, "某司");
             EXPECT_EQ(r->sendertype, 4);
             EXPECT_EQ(r->contactcardid, "C8");
             EXPECT_EQ(r->contactcard101, "李");
             ASSERT_EQ(r->attachcount, 1);
             // Differs from enumchat, which copies the message id into its files. Code shared
             // between the two cannot rely on chatid being set.
             EXPECT_EQ(r->attachfiles[0].chatid, "") << "a group message's files carry no message id";
             EXPECT_EQ(r->attachfiles[0].resid, "R");
         }),
         0, Check<TEnumGroupChatMethod>([](TEnumGroupChatMethod& m) {
             ASSERT_EQ(m.GetItemCount(), 2);
             // The result is dropped on purpose of order: item 1 is then checked after another
             // item of the same reply has been read.
             m.GetItem(0);
             auto r = m.GetItem(1);
             EXPECT_EQ(r->s101, "演示用户");
             ASSERT_EQ(r->attachcount, 1);
             EXPECT_EQ(r->attachfiles[0].chatid, "");
         })},
        {"enumfixgroupchat", Make<TEnumGroupChatMethod>(GroupAsk("FG1", false), "enumfixgroupchat"),
         R"({"countperpage":0,"flag":0,"groupid":"FG1","pageno":0,"startid":0})",
         R"({"returnCode":0,"returnValue":{"chats":[]}})"},
        {"enumdepartchat sends departid",
         Make<TEnumGroupChatMethod>(GroupAsk("D1", true), "enumdepartchat"),
         R"({"countperpage":0,"departid":"D1","flag":0,"pageno":0,"startid":0})",
         R"({"returnCode":0,"returnValue":{"chats":[]}})",
         {},
         0,
         Check<TEnumGroupChatMethod>([](TEnumGroupChatMethod& m) { EXPECT_EQ(m.GetItemCount(), 1); })},
        {"getchatsoureinfo", Make<TGetChatSoureinfoMethod>(SourceOf("10002", 0)),
         R"({"chatfromid":"10002","sendertype":0})",
         R"({"returnCode":0,"returnValue":{"cardid":"C2","s101":"李四","s102":"同行","memlevel":10,"groupno":"88",)"
         R"("flag":1,"grouptype":3}})",
         Check<TGetChatSoureinfoMethod>([](TGetChatSoureinfoMethod& m) {
             // The returnValue is the object itself and not a list, and it is read as item 0.
             auto r = m.GetItem(0);
             EXPECT_EQ(r->cardid, "C2");
             EXPECT_EQ(r->s101, "李四");
             EXPECT_EQ(r->s102, "同行");
             EXPECT_EQ(r->memlevel, 10);
             EXPECT_EQ(r->groupno, "88");
             EXPECT_EQ(r->flag, 1);
             EXPECT_EQ(r->grouptype, 3);
             // The request had "10002" here, but the reply does not repeat it and it is not filled
             // in from the request, so it reads as empty.
             EXPECT_EQ(r->chatfromid, "");
         }),
         0,
         Check<TGetChatSoureinfoMethod>([](TGetChatSoureinfoMethod& m) { EXPECT_EQ(m.GetItem(0)->cardid, "C10002"); })},
        {"uploadfile", Make<TUploadfileMethod>({"a.txt", "CS", "d1", "d2", {}, 0, {}}),
         R"({"checkdata1":"d1","checkdata2":"d2","checkstr":"CS","filename":"a.txt"})",
         R"({"returnCode":0,"returnValue":{"resid":"R5","startpos":5368709120,"linkcode":"L"}})",
         Check<TUploadfileMethod>([](TUploadfileMethod& m) {
             // The request leaves out the last three parameter members; only the name and the
             // three check strings are posted.
             auto r = m.GetItem(0);
             EXPECT_EQ(r->resid, "R5");
             // 5368709120 is 5 GiB. Cut to 32 bits it would become 1073741824, and an upload would
             // resume at the wrong place.
             EXPECT_EQ(r->startpos, 5368709120LL) << "start positions past 4 GiB";
             EXPECT_EQ(r->linkcode, "L");
             // Empty for the same reason as above: the reply has no filename, and "a.txt" from the
             // request is not carried over.
             EXPECT_EQ(r->filename, "");
         })},
        {"uploadfile of a file the service holds", Make<TUploadfileMethod>({"a.txt", "CS", "d1", "d2", {}, 0, {}}),
         R"({"checkdata1":"d1","checkdata2":"d2","checkstr":"CS","filename":"a.txt"})",
         R"({"returnCode":203,"returnValue":{"resid":"R5","startpos":0}})",
         Check<TUploadfileMethod>([](TUploadfileMethod& m) {
             // 203 is not 0 but still comes with a returnValue, so the resid must be readable. A
             // caller that stops at any code other than 0 would lose it.
             EXPECT_EQ(m.GetReturnCode(), 203);
             EXPECT_EQ(m.GetItem(0)->resid, "R5");
         }),
         203},
    };
}

// Uses the canned replies only, which allows odd shapes such as a null attachment.
TEST(ChatMethods, RequestsAndReplies)
{
    methodtable::RunOnFake(ChatCases());
}

TEST(ChatMethods, RequestsAndRepliesOfTheStandin)
{
    testsupport::TempHome home;
    testsupport::Standin standin;
    ASSERT_TRUE(methodtable::LogInToStandin(standin));
    methodtable::RunOnStandin(ChatCases(), standin);
}

}  // namespace
